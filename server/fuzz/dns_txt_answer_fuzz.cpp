// The DNS TXT reply reader on replies of any shape, and on well-formed replies built here from
// fuzz-chosen records: it must return exactly what they hold, and nothing from a reply to another
// query or from records another name owns.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "finding.h"
#include "net/dns_txt.h"

namespace {

using zavo::net::TxtLookup;
using zavo::net::TxtLookupFailed;
using zavo::net::TxtNotFound;
using zavo::net::TxtRecords;

constexpr std::string_view kAsked = "_zavo-redteam.harbourside.example.nz";

void put_u16(std::vector<unsigned char>& out, std::uint16_t value) {
  out.push_back(static_cast<unsigned char>(value >> 8));
  out.push_back(static_cast<unsigned char>(value & 0xff));
}

void put_name(std::vector<unsigned char>& out, std::string_view name) {
  while (!name.empty()) {
    const auto dot = std::min(name.find('.'), name.size());
    out.push_back(static_cast<unsigned char>(dot));
    out.insert(out.end(), name.begin(), name.begin() + static_cast<std::ptrdiff_t>(dot));
    name.remove_prefix(std::min(dot + 1, name.size()));
  }
  out.push_back(0);
}

// A reply to the query numbered `id` for the TXT records of `question`, holding `records` (each
// its character-strings), owned by `owner` (the question's own name when empty).
std::vector<unsigned char> reply(std::uint16_t id, std::string_view question,
                                 const std::vector<std::vector<std::string>>& records,
                                 std::string_view owner) {
  std::vector<unsigned char> out;
  put_u16(out, id);
  out.insert(out.end(), {0x81, 0x80});
  put_u16(out, 1);
  put_u16(out, static_cast<std::uint16_t>(records.size()));
  put_u16(out, 0);
  put_u16(out, 0);
  put_name(out, question);
  put_u16(out, 16);
  put_u16(out, 1);
  for (const auto& strings : records) {
    if (owner.empty()) {
      out.insert(out.end(), {0xc0, 0x0c});
    } else {
      put_name(out, owner);
    }
    put_u16(out, 16);
    put_u16(out, 1);
    out.insert(out.end(), {0, 0, 0, 60});
    std::size_t length = 0;
    for (const auto& text : strings) {
      length += 1 + text.size();
    }
    put_u16(out, static_cast<std::uint16_t>(length));
    for (const auto& text : strings) {
      out.push_back(static_cast<unsigned char>(text.size()));
      out.insert(out.end(), text.begin(), text.end());
    }
  }
  return out;
}

// Whatever comes back: no crash, a refusal for another id, and no more text than was sent.
void read_any(std::uint16_t id, const std::vector<unsigned char>& bytes) {
  const TxtLookup found = zavo::net::read_txt_reply(bytes, id, kAsked);
  if (bytes.size() >= 2 && ((bytes[0] << 8) | bytes[1]) != id) {
    require(std::holds_alternative<TxtLookupFailed>(found));
  }
  if (const auto* records = std::get_if<TxtRecords>(&found)) {
    std::size_t total = 0;
    for (const auto& record : *records) {
      total += record.size();
    }
    require(total <= bytes.size());
  }
}

void round_trip(FuzzedDataProvider& data, std::uint16_t id) {
  std::vector<std::vector<std::string>> records(data.ConsumeIntegralInRange<std::size_t>(0, 8));
  TxtRecords expected;
  for (auto& strings : records) {
    strings.resize(data.ConsumeIntegralInRange<std::size_t>(0, 4));
    std::string joined;
    for (auto& text : strings) {
      text = data.ConsumeRandomLengthString(255);
      joined += text;
    }
    expected.push_back(joined);
  }
  const bool any = !records.empty();

  const auto found = zavo::net::read_txt_reply(reply(id, kAsked, records, ""), id, kAsked);
  if (any) {
    require(std::holds_alternative<TxtRecords>(found) && std::get<TxtRecords>(found) == expected);
  } else {
    require(std::holds_alternative<TxtNotFound>(found));
  }
  // The same records, as another query's reply or another name's records, count for nothing.
  const std::uint16_t other_id =
      static_cast<std::uint16_t>(id + 1 + data.ConsumeIntegral<std::uint8_t>());
  require(std::holds_alternative<TxtLookupFailed>(
      zavo::net::read_txt_reply(reply(other_id, kAsked, records, ""), id, kAsked)));
  require(std::holds_alternative<TxtLookupFailed>(zavo::net::read_txt_reply(
      reply(id, "_zavo-redteam.elsewhere.example.nz", records, ""), id, kAsked)));
  require(std::holds_alternative<TxtNotFound>(zavo::net::read_txt_reply(
      reply(id, kAsked, records, "x._zavo-redteam.harbourside.example.nz"), id, kAsked)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto id = data.ConsumeIntegral<std::uint16_t>();
  if (data.ConsumeBool()) {
    round_trip(data, id);
  } else {
    read_any(id, data.ConsumeRemainingBytes<unsigned char>());
  }
  return 0;
}
