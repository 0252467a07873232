// Which addresses the call summaries go to: cleaned, checked and kept once each.
#include "areas/call_summaries/summary_recipients.h"

#include <gtest/gtest.h>

namespace zavo::testing {
namespace {

using areas::call_summaries::clean_recipients;
using areas::call_summaries::is_email_address;
using nlohmann::json;

TEST(SummaryRecipients, AnAddressHasOneAtBetweenANameAndADottedDomain) {
  // The parts are 64 + 1 + 183 + 6 characters, which makes 254, the longest address accepted. The
  // row with one more letter, 255, is refused.
  const std::string longest = std::string(64, 'a') + "@" + std::string(183, 'b') + ".co.nz";
  ASSERT_EQ(longest.size(), 254u);
  // The address is a std::string because one row holds a NUL, where a plain C string would end.
  const struct {
    std::string address;
    bool valid;
  } cases[] = {
      {"office@harbourside.example.nz", true},
      {"Mere.Tawhiri+calls@Harbourside.Example.NZ", true},
      {"a@b.c", true},
      {"m\u0101ori@wh\u0101nau.nz", true},
      {longest, true},
      {longest + "z", false},
      {"", false},
      {"office", false},
      {"office.harbourside.nz", false},
      {"@harbourside.nz", false},
      {"office@", false},
      {"office@harbourside", false},
      {"office@@harbourside.nz", false},
      {"office@home@harbourside.nz", false},
      {"office@.harbourside.nz", false},
      {"office@harbourside.nz.", false},
      {"office@harbourside..nz", false},
      {"office@.", false},
      {"of fice@harbourside.nz", false},
      {"office@harbour side.nz", false},
      {"office@harbourside.nz\r\nBcc: someone@else.nz", false},
      {"office\t@harbourside.nz", false},
      {std::string("office\0@harbourside.nz", 23), false},
      {"office\x7f@harbourside.nz", false},
      {"office\u0085@harbourside.nz", false},
      {"office@harbourside.nz, boss@else.nz", false},
      {"office@harbourside.nz;boss@else.nz", false},
      {"Mere <office@harbourside.nz>", false},
      {"\"office\"@harbourside.nz", false},
  };
  for (const auto& c : cases) {
    // Printed as JSON so that line breaks, tabs and NULs in a failing address show as escapes.
    EXPECT_EQ(is_email_address(c.address), c.valid) << json(c.address).dump();
  }
}

// Either the kept addresses or the sentence that refuses the list.
json cleaned(const json& given) {
  auto result = clean_recipients(given);
  // get_if gives null when the result holds the list instead. With a different key for each
  // outcome, an empty kept list can't be mistaken for a refusal, and one comparison checks both
  // the outcome and its content.
  if (const auto* problem = std::get_if<std::string>(&result)) {
    return {{"problem", *problem}};
  }
  return {{"kept", std::get<std::vector<std::string>>(result)}};
}

json kept(std::initializer_list<const char*> addresses) {
  // Starting from json::array() makes kept({}) hold an empty list and not null.
  json list = json::array();
  for (const char* address : addresses) {
    list.push_back(address);
  }
  return {{"kept", list}};
}

// The sentence is copied into the json, so a caller may pass the c_str() of a temporary, as the
// cut-short row does.
json refused(const char* sentence) {
  return {{"problem", sentence}};
}

// Numbers run from 1 to count, so no address in the list is a repeat of another.
json numbered(int count, const char* domain = "harbourside.nz") {
  json list = json::array();
  for (int i = 1; i <= count; ++i) {
    list.push_back("staff" + std::to_string(i) + "@" + domain);
  }
  return list;
}

TEST(SummaryRecipients, CleansTheListOrSaysWhatIsWrongWithIt) {
  // Twenty entries but ten addresses, as the copies differ only in the capitals of the domain.
  // They are accepted, so the limit of ten counts what is left after repeats are dropped.
  json ten_and_copies = numbered(10);
  for (const auto& address : numbered(10, "HARBOURSIDE.NZ")) {
    ten_and_copies.push_back(address);
  }
  // Twelve entries, two of them blank, so blanks must be dropped before the limit is applied.
  json ten_and_blanks = numbered(10);
  ten_and_blanks.push_back("");
  ten_and_blanks.push_back("   ");
  const struct {
    const char* name;
    // Braces build a JSON array here, except in the object row, where the single inner pair starts
    // with a string and so becomes an object member. The row for nobody spells out json::array(),
    // since an empty list is accepted while null is refused.
    json given;
    json expected;
  } cases[] = {
      {"nobody", json::array(), kept({})},
      {"trimmed",
       {"  office@harbourside.nz\t", "\nmere@harbourside.nz "},
       kept({"office@harbourside.nz", "mere@harbourside.nz"})},
      {"empty entries dropped",
       {"", "  ", "office@harbourside.nz", "\t"},
       kept({"office@harbourside.nz"})},
      {"the first spelling of a repeat is kept",
       {"Office@Harbourside.nz", "mere@harbourside.nz", "office@harbourside.NZ",
        " OFFICE@HARBOURSIDE.NZ "},
       kept({"Office@Harbourside.nz", "mere@harbourside.nz"})},
      {"ten", numbered(10), {{"kept", numbered(10)}}},
      {"ten once repeats are gone", ten_and_copies, {{"kept", numbered(10)}}},
      {"ten once blanks are gone", ten_and_blanks, {{"kept", numbered(10)}}},
      {"eleven", numbered(11), refused("At most 10 addresses can get call summaries.")},
      {"a bad address is named",
       {"office@harbourside.nz", " mere@harbourside "},
       refused("\u201cmere@harbourside\u201d isn't an e-mail address.")},
      {"the first bad address is named",
       {"one", "two"},
       refused("\u201cone\u201d isn't an e-mail address.")},
      {"a bad address is refused even among too many",
       [] {
         // Eleven good addresses come before the bad one, yet the bad one is what gets reported.
         // Refusing as soon as the eleventh turned up would give the other sentence.
         json list = numbered(11);
         list.push_back("not an address");
         return list;
       }(),
       refused("\u201cnot an address\u201d isn't an e-mail address.")},
      {"a long bad address is cut short",
       {std::string(70, 'x')},
       refused(
           ("\u201c" + std::string(60, 'x') + "\u2026\u201d isn't an e-mail address.").c_str())},
      {"not a list", "office@harbourside.nz",
       refused("Send the addresses for call summaries as a list.")},
      {"missing", json(), refused("Send the addresses for call summaries as a list.")},
      {"an object",
       {{"to", "office@harbourside.nz"}},
       refused("Send the addresses for call summaries as a list.")},
      {"an entry that isn't text",
       {"office@harbourside.nz", 42},
       refused("Each address for call summaries must be text.")},
      {"a null entry",
       {"office@harbourside.nz", nullptr},
       refused("Each address for call summaries must be text.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cleaned(c.given), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace zavo::testing
