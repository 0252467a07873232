#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/unique_fd.h"

namespace zavo::testing {

// A DNS server on a free UDP port of 127.0.0.1, in a thread of its own, answering questions for
// TXT records from what the test set; unknown names get NXDOMAIN. It stops and joins when it goes
// out of scope.
class DnsStandIn {
 public:
  // One TXT record: its character-strings (at most 255 bytes each), sent as given.
  using Record = std::vector<std::string>;
  enum class Mode {
    answer,
    // Reads every question and answers none, as a server that is down or cut off.
    silent,
    // Answers SERVFAIL, as a server that couldn't ask further.
    server_failure,
  };

  DnsStandIn();
  DnsStandIn(const DnsStandIn&) = delete;
  DnsStandIn& operator=(const DnsStandIn&) = delete;
  ~DnsStandIn();

  // "127.0.0.1:<port>", as the DNS setting takes it.
  std::string address() const;

  // The name's TXT records from now on; a name with none answers NOERROR without records.
  // Names match without regard to case.
  void set_records(const std::string& name, std::vector<Record> records);
  // Forgets every name: all get NXDOMAIN again.
  void clear_records();
  void set_mode(Mode mode);
  // How many questions came in so far, answered or not.
  std::size_t questions() const { return questions_.load(); }

 private:
  void serve();
  std::vector<unsigned char> answer(const unsigned char* query, std::size_t size);

  net::UniqueFd socket_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Record>> records_;
  Mode mode_ = Mode::answer;
  std::atomic<std::size_t> questions_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace zavo::testing
