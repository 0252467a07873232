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
    // Answers as if asked about another name (the question's first letter changed), as a forged
    // or misdirected reply would.
    another_question,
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
  // The name's TXT records, sent as owned by `owner` rather than by the name asked about.
  void set_records_owned_by(const std::string& name, const std::string& owner,
                            std::vector<Record> records);
  // The name is an alias (CNAME) of `target`: its answer holds the alias, then the target's
  // records as set_records set them.
  void set_alias(const std::string& name, const std::string& target);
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
  // What the answer to one name holds.
  struct Answer {
    std::vector<Record> records;
    // Empty: the records are the asked name's own.
    std::string owner;
    // Empty: the name is no alias.
    std::string alias_of;
  };
  std::map<std::string, Answer> answers_;
  Mode mode_ = Mode::answer;
  std::atomic<std::size_t> questions_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace zavo::testing
