/*
 * Looks up TXT records along one of two paths that end in the same reader. Without a nameserver
 * the resolver library sends the question and waits; with one, the library only builds the query,
 * and the code here sends it over its own UDP socket. The name is checked before either path, and
 * both report a missing name as TxtNotFound and trouble as TxtLookupFailed. The answer buffer must
 * outlive the parsing, because the parsed message points into it and only the joined texts are
 * copies.
 */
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

// One record that can't be parsed fails the whole answer, so a caller never gets a partial list.
// An answer that parses but holds no TXT record counts as not found.
TxtLookup read_answer(std::span<const unsigned char> answer) {
  ns_msg message{};
  if (ns_initparse(answer.data(), static_cast<int>(answer.size()), &message) != 0) {
    return unreadable();
  }
  TxtRecords records;
  for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
    ns_rr record{};
    if (ns_parserr(&message, ns_s_an, i, &record) != 0) {
      return unreadable();
    }
    // An answer may lead through an alias (CNAME) first; only the TXT records count.
    if (ns_rr_type(record) != ns_t_txt || ns_rr_class(record) != ns_c_in) {
      continue;
    }
    auto text = joined_strings({ns_rr_rdata(record), ns_rr_rdlen(record)});
    if (!text) {
      return unreadable();
    }
    records.push_back(std::move(*text));
  }
  if (records.empty()) {
    return TxtNotFound{};
  }
  return records;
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

// Asks one given server over UDP, rather than rewriting the resolver's server list (which keeps
// parts of it in private, separately allocated state). The query itself is the resolver's.
TxtLookup ask_server(Resolver& resolver, const std::string& name, const sockaddr_in& server,
                     std::chrono::milliseconds timeout) {
  std::array<unsigned char, NS_PACKETSZ> query{};
  const int query_length =
      res_nmkquery(resolver.state(), ns_o_query, name.c_str(), ns_c_in, ns_t_txt, nullptr, 0,
                   nullptr, query.data(), static_cast<int>(query.size()));
  // A failed build returns -1, and a real query has at least the fixed DNS header, so this one
  // comparison covers both.
  if (query_length < NS_HFIXEDSZ) {
    return TxtLookupFailed{"That isn't a name DNS can look up."};
  }
  const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket) {
    return TxtLookupFailed{"DNS couldn't be asked."};
  }
  const int socket_fd = socket.get();
  // Connected, so the kernel drops datagrams from anyone but that server.
  if (::connect(socket_fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
    return TxtLookupFailed{"DNS couldn't be asked."};
  }
  // The socket path counts in milliseconds and needs no rounding to seconds; at least 1 ms keeps
  // each try from ending before it has polled.
  const auto per_try = std::max<std::chrono::milliseconds>(timeout / kTries, 1ms);
  std::vector<unsigned char> answer(kAnswerBytes);
  for (int attempt = 0; attempt < kTries; ++attempt) {
    // The retry sends the same bytes with the same id, so a late answer to the first try is still
    // accepted during the second.
    if (::send(socket_fd, query.data(), static_cast<std::size_t>(query_length), 0) !=
        query_length) {
      return TxtLookupFailed{"DNS couldn't be asked."};
    }
    const auto deadline = std::chrono::steady_clock::now() + per_try;
    while (true) {
      // The time left is worked out anew on each round, so stray datagrams or interrupted polls
      // can't stretch a try beyond its deadline.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        break;
      }
      pollfd waiting{socket_fd, POLLIN, 0};
      if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
        // A timeout and an interrupted poll both go back to the check above, which ends the try or
        // waits for the rest.
        continue;
      }
      const ssize_t got = ::recv(socket_fd, answer.data(), answer.size(), 0);
      // Only the answer to this question: same id, marked as an answer.
      if (got < NS_HFIXEDSZ || answer[0] != query[0] || answer[1] != query[1] ||
          (answer[2] & 0x80) == 0) {
        continue;
      }
      // The low four bits of the fourth header byte are the response code. Any code other than
      // success or NXDOMAIN ends the lookup without using the second try.
      switch (answer[3] & 0x0f) {
        case ns_r_noerror:
          return read_answer(
              std::span<const unsigned char>(answer).first(static_cast<std::size_t>(got)));
        case ns_r_nxdomain:
          return TxtNotFound{};
        default:
          return TxtLookupFailed{"DNS refused to answer."};
      }
    }
  }
  return TxtLookupFailed{"DNS didn't answer in time."};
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
    // The result needs no check, as parse_nameserver has already converted the same text.
    inet_pton(AF_INET, parsed->address.c_str(), &server->sin_addr);
  }

  // Needed on both paths, since ask_server builds its query from this state too.
  Resolver resolver;
  if (!resolver.ready()) {
    return TxtLookupFailed{"The system's DNS settings couldn't be read."};
  }
  const std::string query_name(name);
  if (server) {
    return ask_server(resolver, query_name, *server, timeout);
  }
  resolver.bound_time(timeout);
  std::vector<unsigned char> answer(kAnswerBytes);
  const int length = res_nquery(resolver.state(), query_name.c_str(), ns_c_in, ns_t_txt,
                                answer.data(), static_cast<int>(answer.size()));
  if (length < 0) {
    // A negative length also covers names without TXT records, so the resolver's own error code
    // has to tell an empty result from a failure.
    switch (resolver.state()->res_h_errno) {
      case HOST_NOT_FOUND:
      case NO_DATA:
        return TxtNotFound{};
      case NO_RECOVERY:
        return TxtLookupFailed{"DNS refused to answer."};
      default:
        return TxtLookupFailed{"DNS didn't answer in time."};
    }
  }
  // Capped at the buffer's size, because first() must not be asked for more bytes than the vector
  // holds.
  return read_answer(
      std::span<const unsigned char>(answer).first(std::min<std::size_t>(length, answer.size())));
}

}  // namespace zavo::net
