/*
 * Checks TXT lookups, the reading of DNS replies, the rules for names and the nameserver setting.
 * Most tests publish records or set a mode on a DnsStandIn, ask it through net::lookup_txt, and
 * look at which alternative came back: records, not found or failed. The reply test needs no
 * server: ServerReply builds the bytes of a message and net::read_txt_reply reads them. Not found
 * and failed are kept strictly apart, because the first is an answer about the name and the second
 * says nothing about it.
 */
#include "net/dns_txt.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/command_line.h"
#include "support/dns_stand_in.h"

namespace zavo::testing {
namespace {

using namespace std::chrono_literals;
using Records = std::vector<DnsStandIn::Record>;

constexpr auto kTimeout = 2000ms;

// Puts each of the three outcomes on one line, both to explain a failed assertion and to let the
// reply test compare outcomes as text. Records "a" and "b" give "records: [a] [b]".
std::string describe(const net::TxtLookup& lookup) {
  if (const auto* records = std::get_if<net::TxtRecords>(&lookup)) {
    std::string text = "records:";
    for (const auto& record : *records) {
      text += " [" + record + "]";
    }
    return text;
  }
  if (std::holds_alternative<net::TxtNotFound>(lookup)) {
    return "not found";
  }
  // The other two alternatives are ruled out by now. A further alternative added to the variant
  // would make this std::get throw.
  return "failed: " + std::get<net::TxtLookupFailed>(lookup).reason;
}

TEST(DnsTxtLookup, ReadsTheRecordsTheServerHolds) {
  DnsStandIn dns;
  // 250 sets the top bit of the length byte, so code that read it as a signed char would see -6.
  // It still fits the 255 bytes one string of a TXT record can have.
  const std::string long_piece(250, 'a');
  struct Case {
    const char* name;
    Records published;
    // Nothing: not found.
    std::optional<net::TxtRecords> expected;
  };
  // In the published column each inner brace is one record and its items are the strings inside
  // it; in the expected column the strings of a record have become one. So three strings in one
  // brace come back as a single text, while two braces come back as two.
  const std::vector<Case> cases = {
      {"one record of one string", {{"zavo-redteam-verify=0a1b"}}, {{"zavo-redteam-verify=0a1b"}}},
      {"one record split into strings is joined without spaces",
       {{"zavo-redteam-", "verify=", "0a1b"}},
       {{"zavo-redteam-verify=0a1b"}}},
      {"several records stay apart, in order",
       {{"v=spf1 include:mail.example.nz -all"}, {"zavo-redteam-verify=0a1b"}},
       {{"v=spf1 include:mail.example.nz -all", "zavo-redteam-verify=0a1b"}}},
      {"strings longer than 127 bytes keep their length",
       {{long_piece, "b"}},
       {{long_piece + "b"}}},
      {"an empty string adds nothing", {{"", "x", ""}}, {{"x"}}},
      {"a name that exists without TXT records", {}, std::nullopt},
  };
  // Each case gets a name of its own, site0 to site5, so what an earlier case published can't
  // answer a later one and nothing has to be cleared in between.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string name = "_zavo-redteam.site" + std::to_string(i) + ".example.nz";
    dns.set_records(name, c.published);
    const auto found = net::lookup_txt(name, dns.address(), kTimeout);
    if (c.expected) {
      ASSERT_TRUE(std::holds_alternative<net::TxtRecords>(found)) << describe(found);
      EXPECT_EQ(std::get<net::TxtRecords>(found), *c.expected);
    } else {
      EXPECT_TRUE(std::holds_alternative<net::TxtNotFound>(found)) << describe(found);
    }
  }
  // This name was never published, while the last case above published a name with no records.
  // Both have to end as not found.
  const auto unknown = net::lookup_txt("_zavo-redteam.nowhere.example.nz", dns.address(), kTimeout);
  EXPECT_TRUE(std::holds_alternative<net::TxtNotFound>(unknown)) << describe(unknown);
}

// An answer can carry records of any owner. One counts only when its owner is the name asked,
// whatever its capitals, or the name an alias leads to; a stray record leaves the outcome at not
// found rather than failed.
TEST(DnsTxtLookup, OnlyRecordsOwnedByTheNameAskedCount) {
  DnsStandIn dns;
  const std::string name = "_zavo-redteam.harbourside.example.nz";
  const DnsStandIn::Record proof = {"zavo-redteam-verify=0a1b"};
  struct Case {
    // Only a label for the trace. The lambdas in the table use the outer `name`, the one that is
    // looked up.
    const char* name;
    // Kept as a function so that it runs inside the loop, after the clearing. Publishing while the
    // table is built would mix all the cases under one name.
    std::function<void()> publish;
    // Nothing: not found.
    std::optional<net::TxtRecords> expected;
  };
  const std::vector<Case> cases = {
      {"a record owned by another domain",
       [&] { dns.set_records_owned_by(name, "_zavo-redteam.elsewhere.example.com", {proof}); },
       std::nullopt},
      {"a record owned by a name inside the one asked",
       [&] { dns.set_records_owned_by(name, "x." + name, {proof}); }, std::nullopt},
      {"a record owned by the name asked, spelt in capitals",
       [&] { dns.set_records_owned_by(name, "_ZAVO-REDTEAM.Harbourside.Example.NZ", {proof}); },
       net::TxtRecords{proof[0]}},
      {"an alias to a name holding the record",
       [&] {
         // Both halves are needed: the alias at the name asked and the record at its target. The
         // record comes back although its owner is the target.
         dns.set_alias(name, "proofs.hosting.example.com");
         dns.set_records("proofs.hosting.example.com", {proof});
       },
       net::TxtRecords{proof[0]}},
      {"an alias to a name holding nothing",
       [&] { dns.set_alias(name, "empty.hosting.example.com"); }, std::nullopt},
      {"an alias to itself", [&] { dns.set_alias(name, name); }, std::nullopt},
  };
  // The alias to itself must come out as not found too, so following aliases has to stop
  // somewhere.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases ask for the same name, so what the previous one published has to go first.
    dns.clear_records();
    c.publish();
    const auto found = net::lookup_txt(name, dns.address(), kTimeout);
    if (c.expected) {
      ASSERT_TRUE(std::holds_alternative<net::TxtRecords>(found)) << describe(found);
      EXPECT_EQ(std::get<net::TxtRecords>(found), *c.expected);
    } else {
      EXPECT_TRUE(std::holds_alternative<net::TxtNotFound>(found)) << describe(found);
    }
  }
}

TEST(DnsTxtLookup, AnAnswerToAnotherQuestionIsAFailure) {
  DnsStandIn dns;
  const std::string name = "_zavo-redteam.harbourside.example.nz";
  // The right record is there under the right name, so the changed question alone can make the
  // lookup fail.
  dns.set_records(name, {{"zavo-redteam-verify=0a1b"}});
  dns.set_mode(DnsStandIn::Mode::another_question);
  const auto found = net::lookup_txt(name, dns.address(), kTimeout);
  ASSERT_TRUE(std::holds_alternative<net::TxtLookupFailed>(found)) << describe(found);
  EXPECT_EQ(std::get<net::TxtLookupFailed>(found).reason,
            "DNS answered a question other than the one asked.");
}

// A reply as a server sends one: the header, one question and one TXT record owned by it.
struct ServerReply {
  // The same id the test hands to net::read_txt_reply, so an unchanged reply is accepted; one case
  // moves it to 0x2a18.
  std::uint16_t id = 0x2a17;
  unsigned char flags = 0x81;  // an answer (QR) to a standard query, recursion desired
  // The whole fourth header byte. The response code sits in its low four bits: 3 is no such name,
  // 5 is refused.
  unsigned char code = 0;
  std::string question = "_zavo-redteam.harbourside.example.nz";
  // Changes the type in the question only. The answer record stays TXT (16) whatever this holds.
  std::uint16_t type = 16;
  // At most 254 bytes, because bytes() writes the size plus one into a single byte.
  std::string text = "zavo-redteam-verify=0a1b";

  // Lays the message out in wire order: a 12-byte header, the question's name, type and class,
  // then the answer record. Numbers of two bytes go high byte first. After the flags and code the
  // header counts one question, one answer, and nothing in the two remaining sections.
  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> out = {static_cast<unsigned char>(id >> 8),
                                      static_cast<unsigned char>(id & 0xff),
                                      flags,
                                      code,
                                      0,
                                      1,
                                      0,
                                      1,
                                      0,
                                      0,
                                      0,
                                      0};
    std::size_t start = 0;
    // Writes each label as its length followed by its characters. For "x.example.nz", 12
    // characters long, start goes 0, 2, 10 and the lengths are 1, 7 and 2; then start is 13 and
    // the loop ends. The name must have no empty label, since a length of 0 ends a name on the
    // wire.
    while (start <= question.size()) {
      // After the last dot find gives npos, and the minimum turns that into the end of the name.
      const auto dot = std::min(question.find('.', start), question.size());
      out.push_back(static_cast<unsigned char>(dot - start));
      out.insert(out.end(), question.begin() + static_cast<std::ptrdiff_t>(start),
                 question.begin() + static_cast<std::ptrdiff_t>(dot));
      start = dot + 1;
    }
    // The 0 closes the name; then come the type and class 1, the internet.
    out.insert(out.end(), {0, static_cast<unsigned char>(type >> 8),
                           static_cast<unsigned char>(type & 0xff), 0, 1});
    // 0xc0 0x0c points back to offset 12, right behind the header, where the question's name
    // starts. So the record is owned by whatever name the question holds. Type 16, class 1 and 60
    // seconds to live follow, then two lengths: for the default text of 24 bytes, 25 for the
    // record's data and 24 for the string in it.
    out.insert(out.end(), {0xc0, 0x0c, 0, 16, 0, 1, 0, 0, 0, 60, 0,
                           static_cast<unsigned char>(text.size() + 1),
                           static_cast<unsigned char>(text.size())});
    out.insert(out.end(), text.begin(), text.end());
    return out;
  }
};

TEST(DnsTxtReply, IsReadOnlyWhenItAnswersTheQueryAsked) {
  const std::string name = "_zavo-redteam.harbourside.example.nz";
  // Starts with "failed: " because describe puts that before the reason.
  const std::string kNotThis = "failed: DNS answered a question other than the one asked.";
  struct Case {
    const char* name;
    std::function<void(ServerReply&)> change;
    std::string expected;
  };
  // Each change starts from a reply that would be accepted. Flags of 0x01 lack the top bit that
  // marks an answer, and 0x81 | (2 << 3) is 0x91, which puts 2 in the opcode field where a
  // standard query has 0.
  const std::vector<Case> cases = {
      {"the reply asked for", [](ServerReply&) {}, "records: [zavo-redteam-verify=0a1b]"},
      {"the name asked in capitals",
       [](ServerReply& r) { r.question = "_ZAVO-REDTEAM.HARBOURSIDE.EXAMPLE.NZ"; },
       "records: [zavo-redteam-verify=0a1b]"},
      {"another id", [](ServerReply& r) { r.id = 0x2a18; }, kNotThis},
      {"a query, not a reply", [](ServerReply& r) { r.flags = 0x01; }, kNotThis},
      {"another opcode", [](ServerReply& r) { r.flags = 0x81 | (2 << 3); }, kNotThis},
      {"another name asked",
       [](ServerReply& r) { r.question = "_zavo-redteam.elsewhere.example.nz"; }, kNotThis},
      {"a name that only ends like it", [](ServerReply& r) { r.question = "x." + r.question; },
       kNotThis},
      {"another kind of record asked", [](ServerReply& r) { r.type = 1; }, kNotThis},
      {"no such name, about another name",
       [](ServerReply& r) {
         // The code alone would mean not found, as the next case shows. With another name in the
         // question it has to be a failure, or a reply about some other name would pass for proof
         // that this one is absent.
         r.code = 3;
         r.question = "elsewhere.example.nz";
       },
       kNotThis},
      {"no such name", [](ServerReply& r) { r.code = 3; }, "not found"},
      {"refused", [](ServerReply& r) { r.code = 5; }, "failed: DNS refused to answer."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerReply reply;
    c.change(reply);
    EXPECT_EQ(describe(net::read_txt_reply(reply.bytes(), 0x2a17, name)), c.expected);
  }
  // Without its last byte the record announces 25 bytes of data and has 24. Header and question
  // still match, so the failure is about reading and has a different reason from the cases above.
  auto cut = ServerReply().bytes();
  cut.pop_back();
  EXPECT_EQ(describe(net::read_txt_reply(cut, 0x2a17, name)),
            "failed: DNS gave an answer that couldn't be read.");
  EXPECT_EQ(describe(net::read_txt_reply({}, 0x2a17, name)),
            "failed: DNS gave an answer that couldn't be read.");
}

TEST(DnsTxtLookup, ANameDnsCannotTakeIsRefusedBeforeAnyQuestion) {
  DnsStandIn dns;
  const std::string label63(63, 'a');
  // Four labels of 63 and one of 61: 253 characters with the dots.
  const std::string longest = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
  // The table leans on this length: adding "c" makes 254 characters while the last label grows
  // only to 62, so that case is over the limit for the whole name and not for a label.
  ASSERT_EQ(longest.size(), 253u);
  struct Case {
    std::string name;
    bool allowed;
  };
  // The name with a NUL is built with its length, 23, because a plain literal would end at the NUL
  // and leave "harbourside", which is allowed.
  const std::vector<Case> cases = {
      {"_zavo-redteam.harbourside.example.nz", true},
      {"x", true},
      {label63 + ".example.nz", true},
      {longest, true},
      {"", false},
      {longest + "c", false},
      {std::string(64, 'a') + ".example.nz", false},
      {"harbourside..example.nz", false},
      {".harbourside.example.nz", false},
      {"harbourside.example.nz.", false},
      {"harbour side.example.nz", false},
      {"harbourside.example.nz;reboot", false},
      {"harbourside.example.nz\nexample.com", false},
      {std::string("harbourside\0.example.nz", 23), false},
      {"harbourside.example.nz/admin", false},
      {"h\xc4\x81rbourside.example.nz", false},
      {"*.example.nz", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(net::is_dns_name(c.name), c.allowed);
    if (c.allowed) {
      continue;
    }
    // The lookup could fail for other reasons after asking, so the count of questions is compared
    // as well.
    const auto before = dns.questions();
    const auto found = net::lookup_txt(c.name, dns.address(), kTimeout);
    ASSERT_TRUE(std::holds_alternative<net::TxtLookupFailed>(found)) << describe(found);
    EXPECT_EQ(std::get<net::TxtLookupFailed>(found).reason, "That isn't a name DNS can look up.");
    EXPECT_EQ(dns.questions(), before) << "a refused name never reaches DNS";
  }
}

TEST(DnsTxtLookup, AServerThatDoesNotAnswerWellIsAFailureNotAnAbsence) {
  DnsStandIn dns;
  const std::string name = "_zavo-redteam.harbourside.example.nz";
  // The record exists, so an outcome of not found would be untrue in each case below.
  dns.set_records(name, {{"zavo-redteam-verify=0a1b"}});
  struct Case {
    const char* name;
    DnsStandIn::Mode mode;
    std::string nameserver;
  };
  const std::vector<Case> cases = {
      {"silent", DnsStandIn::Mode::silent, dns.address()},
      {"server failure", DnsStandIn::Mode::server_failure, dns.address()},
      {"a setting that names no server", DnsStandIn::Mode::answer, "dns.example.nz:53"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dns.set_mode(c.mode);
    const auto found = net::lookup_txt(name, c.nameserver, kTimeout);
    ASSERT_TRUE(std::holds_alternative<net::TxtLookupFailed>(found)) << describe(found);
    EXPECT_FALSE(std::get<net::TxtLookupFailed>(found).reason.empty());
  }
  // The mode lasts until it is set again. Answering once more shows that the record was there all
  // along.
  dns.set_mode(DnsStandIn::Mode::answer);
  const auto answered = net::lookup_txt(name, dns.address(), kTimeout);
  EXPECT_TRUE(std::holds_alternative<net::TxtRecords>(answered)) << describe(answered);
}

// Every lookup has a resolver state of its own; lookups side by side get their own answers.
TEST(DnsTxtLookup, LookupsOnSeveralThreadsGetTheirOwnAnswers) {
  DnsStandIn dns;
  constexpr int kThreads = 8;
  for (int i = 0; i < kThreads; ++i) {
    dns.set_records("_zavo-redteam.site" + std::to_string(i) + ".example.nz",
                    {{"token-" + std::to_string(i)}});
  }
  // Full size from the start: each thread writes only its own element and the vector never grows,
  // so no lock is needed.
  std::vector<net::TxtLookup> found(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    // i is copied because the loop goes on changing it; what is captured by reference outlives the
    // threads, which are joined below.
    threads.emplace_back([&, i] {
      found[i] = net::lookup_txt("_zavo-redteam.site" + std::to_string(i) + ".example.nz",
                                 dns.address(), kTimeout);
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Every name has a different token, so answers swapped between threads would show.
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_TRUE(std::holds_alternative<net::TxtRecords>(found[i])) << describe(found[i]);
    EXPECT_EQ(std::get<net::TxtRecords>(found[i]), net::TxtRecords{"token-" + std::to_string(i)});
  }
}

TEST(DnsServerSetting, OnlyAnIpv4AddressWithAPortIsTaken) {
  struct Case {
    const char* text;
    bool taken;
    const char* address;
    std::uint16_t port;
  };
  // A port left out becomes 53. 0 and 65536 lie just outside the range taken, and digits followed
  // by a letter are refused rather than cut short.
  const Case cases[] = {
      {"127.0.0.1:5353", true, "127.0.0.1", 5353},
      {"192.0.2.53", true, "192.0.2.53", 53},
      {"10.0.0.2:65535", true, "10.0.0.2", 65535},
      {"127.0.0.1:0", false, "", 0},
      {"127.0.0.1:65536", false, "", 0},
      {"127.0.0.1:", false, "", 0},
      {"127.0.0.1:53x", false, "", 0},
      {":53", false, "", 0},
      {"dns.example.nz:53", false, "", 0},
      {"[::1]:53", false, "", 0},
      {"127.0.0:53", false, "", 0},
      {"", false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = net::parse_nameserver(c.text);
    // Stops here on a mismatch, so parsed is never dereferenced when empty.
    ASSERT_EQ(parsed.has_value(), c.taken);
    if (c.taken) {
      EXPECT_EQ(parsed->address, c.address);
      EXPECT_EQ(parsed->port, c.port);
    }
    const std::vector<std::string_view> arguments = {"--dns-server", c.text};
    const auto line = app::parse_command_line(arguments);
    if (c.taken) {
      ASSERT_TRUE(std::holds_alternative<app::CommandLine>(line));
      EXPECT_EQ(std::get<app::CommandLine>(line).dns_server, c.text);
    } else {
      EXPECT_TRUE(std::holds_alternative<app::CommandLineProblem>(line));
    }
  }
  const std::vector<std::string_view> none;
  EXPECT_EQ(std::get<app::CommandLine>(app::parse_command_line(none)).dns_server, "");
  EXPECT_NE(app::usage_text().find("--dns-server HOST:PORT"), std::string::npos);
}

}  // namespace
}  // namespace zavo::testing
