/*
 * Answers DNS questions over UDP on a loopback port, from records a test sets while it runs. The
 * constructor binds the socket and starts one thread, which receives a query, has the reply built
 * and sends it back to the asker. The records and the mode are shared between that thread and the
 * test, so both sides take the mutex. Names are lowercased when stored and when looked up, which
 * makes matching ignore case.
 */
#include "support/dns_stand_in.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace zavo::testing {
namespace {

// The question starts right after the header, so this is also the offset that the name pointer in
// a record refers to.
constexpr std::size_t kHeaderBytes = 12;
constexpr std::uint16_t kTxtType = 16;
constexpr std::uint16_t kAliasType = 5;
constexpr unsigned char kServerFailure = 2;
constexpr unsigned char kNoSuchName = 3;
constexpr unsigned char kFormatError = 1;
// Bounds how long the serving thread can wait before it looks at the stop flag again, and so how
// long the destructor waits on an idle socket.
constexpr int kPollMilliseconds = 20;

// Network byte order, high byte first: 0x0102 becomes 1, 2.
void put_u16(std::vector<unsigned char>& out, std::uint16_t value) {
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value & 0xff));
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The reply's header: the query's id, opcode and recursion wish, with the answer's code and counts.
std::vector<unsigned char> header(const unsigned char* query, unsigned char code,
                                  std::uint16_t questions, std::uint16_t answers) {
  std::vector<unsigned char> out = {query[0], query[1]};
  // A reply (QR), the query's opcode, authoritative (AA), and recursion desired as asked (RD).
  out.push_back(static_cast<unsigned char>(0x80 | (query[2] & 0x78) | 0x04 | (query[2] & 0x01)));
  // Recursion available (RA) and the answer's code.
  out.push_back(static_cast<unsigned char>(0x80 | code));
  // The four counts have a fixed order: questions, answers, authority, additional. The last two
  // are zero.
  put_u16(out, questions);
  put_u16(out, answers);
  put_u16(out, 0);
  put_u16(out, 0);
  return out;
}

// A name in full, label by label.
void put_name(std::vector<unsigned char>& out, const std::string& name) {
  // "a.example" becomes 1, "a", 7, "example", 0. A trailing dot changes nothing, and an empty name
  // is the single zero byte.
  std::size_t start = 0;
  while (start < name.size()) {
    auto dot = name.find('.', start);
    if (dot == std::string::npos) {
      dot = name.size();
    }
    out.push_back(static_cast<unsigned char>(dot - start));
    out.insert(out.end(), name.begin() + static_cast<std::ptrdiff_t>(start),
               name.begin() + static_cast<std::ptrdiff_t>(dot));
    start = dot + 1;
  }
  out.push_back(0);
}

// The owner name, the type, class IN and a minute to live.
void put_record_start(std::vector<unsigned char>& out, const std::string& owner,
                      std::uint16_t type) {
  if (owner.empty()) {
    // Points back at the question's name (offset 12).
    out.insert(out.end(), {0xc0, 0x0c});
  } else {
    put_name(out, owner);
  }
  put_u16(out, type);
  put_u16(out, 1);
  out.insert(out.end(), {0, 0, 0, 60});
}

void put_txt(std::vector<unsigned char>& out, const std::string& owner,
             const DnsStandIn::Record& record) {
  put_record_start(out, owner, kTxtType);
  // The length of the data comes before it, so it is summed first: each text costs one length byte
  // plus its characters, making {"ab", "c"} 3 + 2 = 5.
  std::size_t length = 0;
  for (const auto& text : record) {
    length += 1 + text.size();
  }
  put_u16(out, static_cast<std::uint16_t>(length));
  for (const auto& text : record) {
    out.push_back(static_cast<unsigned char>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
  }
}

}  // namespace

DnsStandIn::DnsStandIn() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
  if (!socket_) {
    throw std::runtime_error("the DNS stand-in cannot open a UDP socket");
  }
  // The port stays zero so that the system picks a free one, which getsockname then reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(socket_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the DNS stand-in cannot bind a loopback port");
  }
  port_ = ntohs(address.sin_port);
  // Started last, when the socket is bound and the port known; a constructor that throws earlier
  // leaves no thread to join.
  thread_ = std::thread([this] { serve(); });
}

DnsStandIn::~DnsStandIn() {
  stopping_ = true;
  thread_.join();
}

std::string DnsStandIn::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

// Replaces whatever the name had, an alias included. The empty owner makes each record point back
// at the question's name.
void DnsStandIn::set_records(const std::string& name, std::vector<Record> records) {
  const std::lock_guard lock(mutex_);
  answers_[lower(name)] = {std::move(records), "", ""};
}

// The records are found under the name asked for, but each is written out as belonging to the
// owner.
void DnsStandIn::set_records_owned_by(const std::string& name, const std::string& owner,
                                      std::vector<Record> records) {
  const std::lock_guard lock(mutex_);
  answers_[lower(name)] = {std::move(records), owner, ""};
}

void DnsStandIn::set_alias(const std::string& name, const std::string& target) {
  const std::lock_guard lock(mutex_);
  answers_[lower(name)] = {{}, "", target};
}

// Every name is unknown afterwards; the mode stays as it was.
void DnsStandIn::clear_records() {
  const std::lock_guard lock(mutex_);
  answers_.clear();
}

void DnsStandIn::set_mode(Mode mode) {
  const std::lock_guard lock(mutex_);
  mode_ = mode;
}

void DnsStandIn::serve() {
  std::vector<unsigned char> query(4096);
  while (!stopping_) {
    pollfd ready{socket_.get(), POLLIN, 0};
    // A timeout and an error both lead back to the check of the stop flag.
    if (::poll(&ready, 1, kPollMilliseconds) <= 0) {
      continue;
    }
    sockaddr_in from{};
    socklen_t from_length = sizeof from;
    const auto size = ::recvfrom(socket_.get(), query.data(), query.size(), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_length);
    // The cast keeps the comparison signed, so a failed receive (-1) is dropped along with
    // datagrams too short for a header.
    if (size < static_cast<ssize_t>(kHeaderBytes)) {
      continue;
    }
    // Counted before the reply is built, so questions met with silence or a format error count
    // too.
    ++questions_;
    const auto reply = answer(query.data(), static_cast<std::size_t>(size));
    if (!reply.empty()) {
      ::sendto(socket_.get(), reply.data(), reply.size(), 0,
               reinterpret_cast<const sockaddr*>(&from), from_length);
    }
  }
}

// The caller has made sure of a full header. The lock is held to the end because the entry found
// below is used by reference.
std::vector<unsigned char> DnsStandIn::answer(const unsigned char* query, std::size_t size) {
  const std::lock_guard lock(mutex_);
  if (mode_ == Mode::silent) {
    return {};
  }
  const std::uint16_t question_count = static_cast<std::uint16_t>((query[4] << 8) | query[5]);
  // The question's name, label by label (a question never points elsewhere).
  std::string name;
  std::size_t at = kHeaderBytes;
  while (at < size && query[at] != 0) {
    const std::size_t label = query[at];
    // A length above 63 is not a plain label, which also rules out compression pointers. The
    // second test demands a byte after the label, for the next length or the closing zero.
    if (label > 63 || at + 1 + label >= size) {
      return header(query, kFormatError, 0, 0);
    }
    if (!name.empty()) {
      name += '.';
    }
    name.append(reinterpret_cast<const char*>(query + at + 1), label);
    at += 1 + label;
  }
  // Five bytes must remain: the closing zero, two for the type and two for the class. For "a.b"
  // the zero is at 16 and the question ends at 21.
  if (question_count != 1 || at + 5 > size) {
    return header(query, kFormatError, 0, 0);
  }
  const std::size_t question_end = at + 5;
  const std::uint16_t type = static_cast<std::uint16_t>((query[at + 1] << 8) | query[at + 2]);

  const auto found = answers_.find(lower(name));
  const bool known = found != answers_.end();
  // A known name asked for another type gets code 0 and no records, which differs from an unknown
  // name.
  const bool answers =
      mode_ != Mode::server_failure && mode_ != Mode::silent && known && type == kTxtType;
  const unsigned char code = mode_ == Mode::server_failure ? kServerFailure
                             : known                       ? 0
                                                           : kNoSuchName;
  std::vector<unsigned char> records;
  std::uint16_t count = 0;
  if (answers && !found->second.alias_of.empty()) {
    const std::string& target = found->second.alias_of;
    put_record_start(records, "", kAliasType);
    std::vector<unsigned char> target_name;
    put_name(target_name, target);
    put_u16(records, static_cast<std::uint16_t>(target_name.size()));
    records.insert(records.end(), target_name.begin(), target_name.end());
    ++count;
    // The target's own records follow the alias in the same reply, under the target's name. Only
    // one step is taken: an alias of the target is not followed, and an unknown target leaves the
    // alias alone.
    const auto aliased = answers_.find(lower(target));
    if (aliased != answers_.end()) {
      for (const auto& record : aliased->second.records) {
        put_txt(records, target, record);
        ++count;
      }
    }
  } else if (answers) {
    for (const auto& record : found->second.records) {
      put_txt(records, found->second.owner, record);
      ++count;
    }
  }
  // Built after the records because it carries their count.
  auto out = header(query, code, 1, count);
  // The question is echoed byte for byte, keeping the asker's letter case; whatever followed it in
  // the query is left out.
  out.insert(out.end(), query + kHeaderBytes, query + question_end);
  // The name's length byte is at 12 and its first letter at 13. An "x" turns into "y" so that the
  // letter always changes.
  if (mode_ == Mode::another_question) {
    // The first letter of the first label.
    out[kHeaderBytes + 1] = out[kHeaderBytes + 1] == 'x' ? 'y' : 'x';
  }
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

}  // namespace zavo::testing
