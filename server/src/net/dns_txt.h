#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Asking DNS for a name's TXT records through the system's resolver library.
namespace zavo::net {

// The name has no TXT records: it doesn't exist (NXDOMAIN) or holds other kinds only.
struct TxtNotFound {};
// DNS couldn't be asked or gave no usable answer: a plain sentence saying why.
struct TxtLookupFailed {
  std::string reason;
};
// Each TXT record's character-strings joined into one text, as RFC 7208 reads them.
using TxtRecords = std::vector<std::string>;
using TxtLookup = std::variant<TxtRecords, TxtNotFound, TxtLookupFailed>;

// A name DNS can be asked about: letters, digits, hyphens, underscores and dots, each label 1 to
// 63 characters, at most 253 in all, and no trailing dot.
bool is_dns_name(std::string_view name);

// A nameserver to ask instead of the system's: an IPv4 address and a port.
struct Nameserver {
  std::string address;
  std::uint16_t port = 53;
};
// "127.0.0.1:5353", or "192.0.2.53" for port 53; nothing for anything else.
std::optional<Nameserver> parse_nameserver(std::string_view text);

// What a DNS reply says about the TXT records of `name`, asked in the query numbered `query_id`.
// A reply to any other query (another id, or another question) is a failure. Only TXT records
// owned by `name` count, or by the name that the aliases (CNAME) in the answer lead it to: a
// record another name owns proves nothing about this one.
TxtLookup read_txt_reply(std::span<const unsigned char> reply, std::uint16_t query_id,
                         std::string_view name);

// The TXT records of `name`. `nameserver` empty asks the servers of /etc/resolv.conf; otherwise
// only that one (as parse_nameserver reads it). The wait is bounded by `timeout`, over two tries
// of at least a second each. A name that is_dns_name refuses is never sent.
TxtLookup lookup_txt(std::string_view name, std::string_view nameserver,
                     std::chrono::milliseconds timeout);

}  // namespace zavo::net
