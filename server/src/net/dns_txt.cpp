#include "net/dns_txt.h"

#include <arpa/inet.h>
#include <arpa/nameser.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <span>

#include "net/unique_fd.h"

namespace zavo::net {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMostNameCharacters = 253;
constexpr std::size_t kMostLabelCharacters = 63;
// Room for any answer, also one the resolver fetched again over TCP because UDP cut it short.
constexpr std::size_t kAnswerBytes = 65535;
// The first question and one retry.
constexpr int kTries = 2;

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

TxtLookupFailed unreadable() {
  return {"DNS gave an answer that couldn't be read."};
}

TxtLookupFailed not_this_reply() {
  return {"DNS answered a question other than the one asked."};
}

bool same_name(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// A TXT record's character-strings (each a length byte and that many bytes) joined into one.
std::optional<std::string> joined_strings(std::span<const unsigned char> data) {
  std::string text;
  std::size_t at = 0;
  while (at < data.size()) {
    const std::size_t length = data[at];
    // `at` is below the size, so the subtraction can't wrap. With 4 bytes of data and a length
    // byte of 5 at the start, 3 bytes are left and the record is rejected instead of read past its
    // end.
    if (data.size() - at - 1 < length) {
      return std::nullopt;
    }
    text.append(reinterpret_cast<const char*>(data.data() + at + 1), length);
    at += 1 + length;
  }
  return text;
}

// One record of the answer section, its names spelt out as the resolver library writes them.
struct AnswerRecord {
  std::string owner;
  ns_type type;
  std::span<const unsigned char> data;
  // For an alias (CNAME): the name it points to.
  std::string alias_of;
};

std::optional<std::vector<AnswerRecord>> answer_records(ns_msg& message) {
  std::vector<AnswerRecord> records;
  for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
    ns_rr record{};
    if (ns_parserr(&message, ns_s_an, i, &record) != 0) {
      return std::nullopt;
    }
    if (ns_rr_class(record) != ns_c_in) {
      continue;
    }
    AnswerRecord read{ns_rr_name(record),
                      ns_rr_type(record),
                      {ns_rr_rdata(record), static_cast<std::size_t>(ns_rr_rdlen(record))},
                      ""};
    if (read.type == ns_t_cname) {
      std::array<char, NS_MAXDNAME> target{};
      if (ns_name_uncompress(ns_msg_base(message), ns_msg_end(message), ns_rr_rdata(record),
                             target.data(), target.size()) != ns_rr_rdlen(record)) {
        return std::nullopt;
      }
      read.alias_of = target.data();
    }
    records.push_back(std::move(read));
  }
  return records;
}

// The name `name` ends at after the answer's aliases; each alias is followed once at most, so a
// loop of them ends too.
std::string_view alias_end(const std::vector<AnswerRecord>& records, std::string_view name) {
  for (std::size_t step = 0; step < records.size(); ++step) {
    const auto alias = std::find_if(records.begin(), records.end(), [&](const AnswerRecord& r) {
      return r.type == ns_t_cname && same_name(r.owner, name);
    });
    if (alias == records.end()) {
      break;
    }
    name = alias->alias_of;
  }
  return name;
}

// The reply's one question is the TXT records of `name`.
bool asks_for(ns_msg& message, std::string_view name) {
  ns_rr question{};
  return ns_msg_count(message, ns_s_qd) == 1 && ns_parserr(&message, ns_s_qd, 0, &question) == 0 &&
         ns_rr_type(question) == ns_t_txt && ns_rr_class(question) == ns_c_in &&
         same_name(ns_rr_name(question), name);
}

// A resolver state of this lookup's own, so that lookups on several threads share nothing.
class Resolver {
 public:
  // state_ is declared before ready_, so it is already zeroed when res_ninit fills it. Only a
  // state that was set up is closed again in the destructor.
  Resolver() : ready_(res_ninit(&state_) == 0) {}
  Resolver(const Resolver&) = delete;
  Resolver& operator=(const Resolver&) = delete;
  ~Resolver() {
    if (ready_) {
      res_nclose(&state_);
    }
  }

  bool ready() const { return ready_; }
  res_state state() { return &state_; }

  void bound_time(std::chrono::milliseconds timeout) {
    // The resolver counts in whole seconds, so each try is rounded up: 3000 ms over two tries is
    // 1500 ms, which becomes 2 s. The lower bound of 1 also covers a zero or negative timeout.
    const auto per_try = std::chrono::ceil<std::chrono::seconds>(timeout / kTries);
    state_.retrans = static_cast<int>(std::max<std::chrono::seconds::rep>(1, per_try.count()));
    state_.retry = kTries;
  }

 private:
  struct __res_state state_ {};
  bool ready_;
};

std::uint16_t query_id(std::span<const unsigned char> query) {
  return static_cast<std::uint16_t>((query[0] << 8) | query[1]);
}

// A query for the TXT records of `name`, as the resolver makes one; empty when it can't.
std::vector<unsigned char> make_query(Resolver& resolver, const std::string& name) {
  std::vector<unsigned char> query(NS_PACKETSZ);
  const int length =
      res_nmkquery(resolver.state(), ns_o_query, name.c_str(), ns_c_in, ns_t_txt, nullptr, 0,
                   nullptr, query.data(), static_cast<int>(query.size()));
  query.resize(length < NS_HFIXEDSZ ? 0 : static_cast<std::size_t>(length));
  return query;
}

// Asks one given server over UDP, rather than rewriting the resolver's server list (which keeps
// parts of it in private, separately allocated state).
TxtLookup ask_server(std::span<const unsigned char> query, const std::string& name,
                     const sockaddr_in& server, std::chrono::milliseconds timeout) {
  const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket) {
    return TxtLookupFailed{"DNS couldn't be asked."};
  }
  const int socket_fd = socket.get();
  // Connected, so the kernel drops datagrams from anyone but that server.
  if (::connect(socket_fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    return TxtLookupFailed{"DNS couldn't be asked."};
  }
  const auto per_try = std::max<std::chrono::milliseconds>(timeout / kTries, 1ms);
  std::vector<unsigned char> answer(kAnswerBytes);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (::send(socket_fd, query.data(), query.size(), 0) != static_cast<ssize_t>(query.size())) {
      return TxtLookupFailed{"DNS couldn't be asked."};
    }
    const auto deadline = std::chrono::steady_clock::now() + per_try;
    while (true) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd waiting{socket_fd, POLLIN, 0};
      if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
        continue;
      }
      const ssize_t got = ::recv(socket_fd, answer.data(), answer.size(), 0);
      // A stray datagram with another id is no answer yet; keep waiting for this one's.
      if (got < NS_HFIXEDSZ || answer[0] != query[0] || answer[1] != query[1]) {
        continue;
      }
      return read_txt_reply(
          std::span<const unsigned char>(answer).first(static_cast<std::size_t>(got)),
          query_id(query), name);
    }
  }
  return TxtLookupFailed{"DNS didn't answer in time."};
}

// Asks the servers of /etc/resolv.conf; the resolver retries, and fetches a cut-short answer
// again over TCP.
TxtLookup ask_system(Resolver& resolver, std::span<const unsigned char> query,
                     const std::string& name, std::chrono::milliseconds timeout) {
  resolver.bound_time(timeout);
  std::vector<unsigned char> answer(kAnswerBytes);
  const int length = res_nsend(resolver.state(), query.data(), static_cast<int>(query.size()),
                               answer.data(), static_cast<int>(answer.size()));
  if (length < 0) {
    return TxtLookupFailed{"DNS didn't answer in time."};
  }
  return read_txt_reply(
      std::span<const unsigned char>(answer).first(std::min<std::size_t>(length, answer.size())),
      query_id(query), name);
}

}  // namespace

bool is_dns_name(std::string_view name) {
  if (name.empty() || name.size() > kMostNameCharacters) {
    return false;
  }
  // Counts the characters since the last dot. A count of zero at a dot rejects ".a" and "a..b",
  // and a count of zero at the end rejects "a.".
  std::size_t label = 0;
  for (const char c : name) {
    if (c == '.') {
      if (label == 0) {
        return false;
      }
      label = 0;
    } else if (!is_name_char(c) || ++label > kMostLabelCharacters) {
      return false;
    }
  }
  return label > 0;
}

std::optional<Nameserver> parse_nameserver(std::string_view text) {
  Nameserver server;
  const auto colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    const auto port_text = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // The whole text after the colon must be digits, so "53x" and an empty port fail. The range is
    // checked before the narrowing below, which would turn 70000 into 4464.
    if (error != std::errc() || end != port_text.data() + port_text.size() || port < 1 ||
        port > 65535) {
      return std::nullopt;
    }
    server.port = static_cast<std::uint16_t>(port);
    text = text.substr(0, colon);
  }
  in_addr address{};
  server.address = std::string(text);
  // inet_pton takes only a dotted IPv4 address here, so host names and IPv6 addresses are refused.
  if (inet_pton(AF_INET, server.address.c_str(), &address) != 1) {
    return std::nullopt;
  }
  return server;
}

TxtLookup lookup_txt(std::string_view name, std::string_view nameserver,
                     std::chrono::milliseconds timeout) {
  if (!is_dns_name(name)) {
    return TxtLookupFailed{"That isn't a name DNS can look up."};
  }
  std::optional<sockaddr_in> server;
  if (!nameserver.empty()) {
    const auto parsed = parse_nameserver(nameserver);
    if (!parsed) {
      return TxtLookupFailed{"The DNS server to ask isn't an IPv4 address and port."};
    }
    server.emplace();
    server->sin_family = AF_INET;
    server->sin_port = htons(parsed->port);
    inet_pton(AF_INET, parsed->address.c_str(), &server->sin_addr);
  }

  Resolver resolver;
  if (!resolver.ready()) {
    return TxtLookupFailed{"The system's DNS settings couldn't be read."};
  }
  const std::string query_name(name);
  const auto query = make_query(resolver, query_name);
  if (query.empty()) {
    return TxtLookupFailed{"That isn't a name DNS can look up."};
  }
  return server ? ask_server(query, query_name, *server, timeout)
                : ask_system(resolver, query, query_name, timeout);
}

TxtLookup read_txt_reply(std::span<const unsigned char> reply, std::uint16_t query_id,
                         std::string_view name) {
  ns_msg message{};
  if (reply.size() < NS_HFIXEDSZ ||
      ns_initparse(reply.data(), static_cast<int>(reply.size()), &message) != 0) {
    return unreadable();
  }
  if (ns_msg_id(message) != query_id || ns_msg_getflag(message, ns_f_qr) == 0 ||
      ns_msg_getflag(message, ns_f_opcode) != ns_o_query) {
    return not_this_reply();
  }
  const int code = ns_msg_getflag(message, ns_f_rcode);
  if (code != ns_r_noerror && code != ns_r_nxdomain) {
    return TxtLookupFailed{"DNS refused to answer."};
  }
  // Even "no such name" counts only when it is about this name.
  if (!asks_for(message, name)) {
    return not_this_reply();
  }
  if (code == ns_r_nxdomain) {
    return TxtNotFound{};
  }
  const auto records = answer_records(message);
  if (!records) {
    return unreadable();
  }
  const std::string_view owner = alias_end(*records, name);
  TxtRecords found;
  for (const auto& record : *records) {
    if (record.type != ns_t_txt || !same_name(record.owner, owner)) {
      continue;
    }
    auto text = joined_strings(record.data);
    if (!text) {
      return unreadable();
    }
    found.push_back(std::move(*text));
  }
  if (found.empty()) {
    return TxtNotFound{};
  }
  return found;
}

}  // namespace zavo::net
