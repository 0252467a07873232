// Drafting what the receptionist may say from a business's page: the page's visible text, then
// hours, priced and unpriced services, questions and answers, and what is left to ask the owner.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "areas/quen/facts_form.h"
#include "website/facts_extractor.h"
#include "website/hours_text.h"
#include "website/html_text.h"
#include "website/price_text.h"
#include "website/text_lines.h"

namespace zavo::website {
namespace {

// A file that can't be opened gives an empty string rather than a failure, so the caller has to
// check for that. Binary mode keeps the bytes as stored, line endings included.
std::string read_fixture(const std::string& name) {
  std::ifstream file(std::string(ZAVO_FIXTURES) + "/websites/" + name, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// Runs a saved page through the two real steps, page_text and then extract_facts. The emptiness
// check is an EXPECT because the fatal ASSERT macros need a function returning void; with a
// missing fixture the test goes on with empty text and fails again further down.
DraftFacts facts_of_site(const std::string& name) {
  const std::string html = read_fixture(name);
  EXPECT_FALSE(html.empty()) << name;
  return extract_facts(page_text(html));
}

// Compares the first offering whose name matches exactly and ignores later ones, so tests that
// care about duplicates or extras also check names_of or the size. An empty price asserts that
// none was drafted, and leaving out the description asserts that it is empty.
void expect_offering(const DraftFacts& facts, const std::string& name, const std::string& price,
                     const std::string& description = "") {
  for (const auto& offering : facts.offerings) {
    if (offering.name == name) {
      EXPECT_EQ(offering.price, price) << name;
      EXPECT_EQ(offering.description, description) << name;
      return;
    }
  }
  // Reached only when no name matched, since a match returns from inside the loop.
  ADD_FAILURE() << "no offering named " << name;
}

// Keeps the draft's order, so comparing the result with a list pins order, count and duplicates as
// well as the names.
std::vector<std::string> names_of(const DraftFacts& facts) {
  std::vector<std::string> names;
  for (const auto& offering : facts.offerings) {
    names.push_back(offering.name);
  }
  return names;
}

TEST(WebsiteFacts, AucklandPlumber) {
  const DraftFacts facts = facts_of_site("harbourside_plumbing.html");

  EXPECT_EQ(facts.about,
            "Friendly, certified plumbers looking after homes and small businesses across "
            "Auckland\xE2\x80\x99s North Shore and central suburbs since 2009. We turn up when we "
            "say we will, explain the job before we start and tidy up after ourselves.");
  // The footer's booking line is chrome, not opening hours.
  EXPECT_EQ(facts.hours_note,
            "Mon to Fri 7am to 5pm, Sat 8am to 12pm, Sun closed, 24/7 emergency callouts");

  // The extra parentheses around the braced list keep the preprocessor from taking its commas as
  // separators between macro arguments.
  EXPECT_EQ(names_of(facts),
            (std::vector<std::string>{"Blocked drain clear-out", "Hot water cylinder replacement",
                                      "Leaking tap repair", "Toilet and cistern repairs",
                                      "Gas hob and califont installs", "Burst pipe repairs",
                                      "Callout fee", "Hourly rate", "CCTV drain inspection"}));
  expect_offering(facts, "Blocked drain clear-out", "$180");
  expect_offering(facts, "Hot water cylinder replacement", "from $1,450 + GST");
  expect_offering(facts, "Leaking tap repair", "$95 + GST");
  expect_offering(facts, "Toilet and cistern repairs", "");
  expect_offering(facts, "Callout fee", "$95 incl GST");
  // One offering is split over two fields: the rate and its GST form the price, while the
  // condition on when it applies goes to the description.
  expect_offering(facts, "Hourly rate", "$110 per hour + GST", "after the first 30 minutes");
  expect_offering(facts, "CCTV drain inspection", "from $250");
  // Prices in scripts, styles and the site's structured data are never read.
  for (const auto& offering : facts.offerings) {
    EXPECT_NE(offering.price, "$999");
    EXPECT_NE(offering.price, "$50");
  }

  // This has to be an ASSERT: the lines below index the vector, and with fewer than three entries
  // they would read past its end.
  ASSERT_EQ(facts.faq.size(), 3u);
  EXPECT_EQ(facts.faq[0].q, "Do you charge a callout fee?");
  EXPECT_EQ(facts.faq[0].a,
            "Yes. Our callout fee is $95 incl GST and covers the first 30 minutes on site.");
  EXPECT_EQ(facts.faq[1].q, "Are your plumbers certified?");
  EXPECT_EQ(facts.faq[2].q, "How soon can you come?");
  EXPECT_EQ(facts.faq[2].a,
            "Most jobs are booked within two working days. Emergencies are answered straight "
            "away, day or night.");

  // Hours, the callout fee and the area are on the page; three services have no price and one
  // question has no answer.
  EXPECT_EQ(facts.questions_for_owner,
            (std::vector<std::string>{"What do you charge for toilet and cistern repairs?",
                                      "What do you charge for gas hob and califont installs?",
                                      "What do you charge for burst pipe repairs?",
                                      "Do you offer payment plans?"}));
}

TEST(WebsiteFacts, WellingtonPhysio) {
  const DraftFacts facts = facts_of_site("rimu_street_physio.html");

  EXPECT_EQ(facts.about,
            "A friendly physiotherapy clinic in Te Aro, Wellington, helping people recover from "
            "injury, manage pain and get back to the things they love.");
  EXPECT_EQ(facts.hours_note,
            "Mon to Thu 7:30am to 7pm, Fri 7:30am to 5pm, Sat 8am to 1pm, "
            "Sun and public holidays closed");

  expect_offering(facts, "Initial assessment", "$95", "45 min");
  expect_offering(facts, "Follow-up appointment", "$75", "30 min");
  // Two separate details about one service share the description, joined by "; ".
  expect_offering(facts, "ACC initial consultation", "$25", "45 min; co-payment");
  expect_offering(facts, "Extended treatment", "$120", "60 min");
  expect_offering(facts, "Dry needling", "", "eases tight, sore muscles");
  // These five have neither price nor description, which the defaulted last argument of
  // expect_offering checks too.
  for (const std::string name : {"Sports injury rehabilitation", "Acupuncture", "Clinical Pilates",
                                 "Post-surgery rehab", "Workplace assessments"}) {
    expect_offering(facts, name, "");
  }
  // The hidden mobile menu's "appointments from $75" is not an offering.
  EXPECT_EQ(facts.offerings.size(), 10u);

  ASSERT_EQ(facts.faq.size(), 4u);
  EXPECT_EQ(facts.faq[0].q, "Do I need a referral from my GP?");
  EXPECT_EQ(facts.faq[0].a,
            "No. Physiotherapists can lodge an ACC claim for you at your first visit, so you "
            "don't need to see a doctor first.");
  EXPECT_EQ(facts.faq[1].q, "Is my injury covered by ACC?");
  EXPECT_EQ(facts.faq[1].a,
            "ACC covers injuries caused by an accident, such as a sprain, strain or fall. "
            "We\xE2\x80\x99ll check your cover at the first appointment.");
  EXPECT_EQ(facts.faq[3].q, "Can I claim physio on my health insurance?");

  // Not a trade, so no callout question; at most five price questions.
  EXPECT_EQ(facts.questions_for_owner,
            (std::vector<std::string>{"What do you charge for sports injury rehabilitation?",
                                      "What do you charge for dry needling?",
                                      "What do you charge for acupuncture?",
                                      "What do you charge for clinical Pilates?",
                                      "What do you charge for post-surgery rehab?"}));
}

// Extracts twice from one string and compares the JSON, so a result that depended on state left by
// the first call, or on an unstable order, would show up here.
TEST(WebsiteFacts, SameTextSameFacts) {
  const std::string text = page_text(read_fixture("harbourside_plumbing.html"));
  EXPECT_EQ(to_json(extract_facts(text)), to_json(extract_facts(text)));
}

TEST(WebsiteFacts, JsonHasTheEditorsShape) {
  // The text has a priced service, a question with its answer on the next line, and a place. The
  // place settles the area question, which leaves opening hours as the one thing to ask.
  const auto json = to_json(extract_facts(
      "Lawn mowing - $45\nDo you mow on weekends?\nYes, on Saturdays.\n\nBased in Hamilton."));
  // at() throws when a key is absent, so this checks that an empty field is still written as ""
  // and not left out.
  EXPECT_EQ(json.at("about"), "");
  EXPECT_EQ(json.at("hours_note"), "");
  ASSERT_EQ(json.at("offerings").size(), 1u);
  EXPECT_EQ(json.at("offerings")[0],
            (nlohmann::json{{"name", "Lawn mowing"}, {"description", ""}, {"price", "$45"}}));
  EXPECT_EQ(
      json.at("faq"),
      (nlohmann::json::array({{{"q", "Do you mow on weekends?"}, {"a", "Yes, on Saturdays."}}})));
  EXPECT_EQ(json.at("questions_for_owner"),
            (nlohmann::json::array({"What are your opening hours?"})));
}

// Expected result for one typed text. Offerings are flattened to one string each, so a service
// without a price reads "LED lighting = " with the trailing space. faq is a count, not the
// content, and a case that leaves it out asserts that no question was paired with an answer.
struct TypedCase {
  std::string name;
  std::string text;
  std::vector<std::string> offerings;  // "name = price"
  std::string hours;
  std::vector<std::string> questions_for_owner;
  std::size_t faq = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TypedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const TypedCase& c, std::ostream* out) {
  *out << c.name;
}

class TypedTextTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedTextTest, DraftsOnlyWhatTheTextSays) {
  const auto& c = GetParam();
  const DraftFacts facts = extract_facts(c.text);
  // Flattening to strings lets one comparison cover names, prices, order and count.
  std::vector<std::string> offerings;
  for (const auto& offering : facts.offerings) {
    offerings.push_back(offering.name + " = " + offering.price);
  }
  EXPECT_EQ(offerings, c.offerings);
  EXPECT_EQ(facts.hours_note, c.hours);
  EXPECT_EQ(facts.questions_for_owner, c.questions_for_owner);
  EXPECT_EQ(facts.faq.size(), c.faq);
}

// The cases below fix the order of questions: hours, then prices, callout fee, areas, and finally
// questions the text itself left unanswered. "QuestionWithoutAnswer" shows the whole sequence.
const std::string kHours = "What are your opening hours?";
// Naming a place is enough to drop this question, as Tauranga, Napier and Nelson do in the cases
// below.
const std::string kAreas = "What areas do you cover?";
// Expected for trade work such as electrical, roofing or gutter jobs, but not for haircuts or for
// empty text. A callout fee found among the offerings settles it, whether written "Call out fee:
// $80" or inside a sentence.
const std::string kCallout = "Do you charge a callout fee?";

// The lambda turns each case's name into part of the test's name, so names must be unique and made
// of letters, digits or underscores. Some cases mark limits of the reading: in "Mon-Sat 9-5:30pm"
// the bare 9 is taken as 9am, a price alone on a line belongs to the heading above it, and
// "Haircut 45 minutes" has a number but no dollar sign, so it gives no offering. A long sentence
// that mentions "$500" isn't a service, yet one that states the callout fee still yields that fee.
INSTANTIATE_TEST_SUITE_P(
    Typed, TypedTextTest,
    ::testing::Values(
        TypedCase{"Empty", "", {}, "", {kHours, kAreas}},
        TypedCase{"Whitespace", " \n\t\r\n   \n", {}, "", {kHours, kAreas}},
        TypedCase{"ServicesWithoutPricesGetNone",
                  "We're a family electrician in Tauranga.\nOur services\n- Switchboard upgrades\n"
                  "- LED lighting\n- Heat pump installs",
                  {"Switchboard upgrades = ", "LED lighting = ", "Heat pump installs = "},
                  "",
                  {kHours, "What do you charge for switchboard upgrades?",
                   "What do you charge for LED lighting?",
                   "What do you charge for heat pump installs?", kCallout}},
        TypedCase{"FromPlusGst",
                  "Hot water cylinder replacement from $1,450 + GST",
                  {"Hot water cylinder replacement = from $1,450 + GST"},
                  "",
                  {kHours, kCallout, kAreas}},
        TypedCase{"PriceFirst",
                  "$65 - Kids haircut\nMon-Sat 9-5:30pm",
                  {"Kids haircut = $65"},
                  "Mon to Sat 9am to 5:30pm",
                  {kAreas}},
        TypedCase{"PriceUnderItsHeading",
                  "Blocked drains\nFrom $180 + GST\nCall out fee: $80",
                  {"Blocked drains = from $180 + GST", "Call out fee = $80"},
                  "",
                  {kHours, kAreas}},
        TypedCase{
            "QuestionWithoutAnswer",
            "Do you work on Sundays?\nServices\n- Gutter cleaning\n- Roof washing",
            {"Gutter cleaning = ", "Roof washing = "},
            "",
            {kHours, "What do you charge for gutter cleaning?",
             "What do you charge for roof washing?", kCallout, kAreas, "Do you work on Sundays?"}},
        TypedCase{"ShortAnswer",
                  "Do you take EFTPOS?\nYes\nOpen 7 days 8am-6pm",
                  {},
                  "every day 8am to 6pm",
                  {kAreas},
                  1},
        TypedCase{"QAndAPrefixes",
                  "Q: Do you do house calls?\nA: Only within Nelson.",
                  {},
                  "",
                  {kHours},
                  1},
        TypedCase{"SentenceWithPriceIsNotAService",
                  "We have been fixing roofs around Dunedin for twenty years and most repairs "
                  "come in under $500 all up.",
                  {},
                  "",
                  {kHours, kCallout}},
        TypedCase{"SentenceAboutTheCalloutFee",
                  "Plumbing in Napier. Our callout fee is $85 + GST which covers the first half "
                  "hour on site with no hidden extras.",
                  {"Callout fee = $85 + GST"},
                  "",
                  {kHours}},
        TypedCase{"PricesNotDollars",
                  "Haircut 45 minutes\nColour from 2 hours",
                  {},
                  "",
                  {kHours, kAreas}}),
    [](const auto& info) { return info.param.name; });

// The whole text is one line, so facts must be found between sentence ends: "Blocked drain
// clear-out $180." gives a name and a price without the full stop, and a question takes the
// sentence after it as its answer. The about text stops after the first sentence.
TEST(WebsiteFacts, TypedDetailsRunTogetherAreReadSentenceBySentence) {
  const DraftFacts facts = extract_typed_facts(
      "Harbourside Plumbing fixes leaks and blocked drains around Auckland. Open Monday to Friday "
      "7am to 5pm. Blocked drain clear-out $180. Tap washer replacement $95 + GST. Do you do "
      "after-hours callouts? Yes, for emergencies.");
  std::vector<std::string> offerings;
  for (const auto& offering : facts.offerings) {
    offerings.push_back(offering.name + " = " + offering.price);
  }
  EXPECT_EQ(offerings, (std::vector<std::string>{"Blocked drain clear-out = $180",
                                                 "Tap washer replacement = $95 + GST"}));
  EXPECT_EQ(facts.hours_note, "Mon to Fri 7am to 5pm");
  ASSERT_EQ(facts.faq.size(), 1u);
  EXPECT_EQ(facts.faq[0].q, "Do you do after-hours callouts?");
  EXPECT_EQ(facts.faq[0].a, "Yes, for emergencies.");
  EXPECT_EQ(facts.about, "Harbourside Plumbing fixes leaks and blocked drains around Auckland.");
}

// A break replaces the space after a stop, exclamation or question mark when a capital or a dollar
// sign follows. In the second text "$95.50" has no space after its dot, "e.g." is followed by a
// lower-case letter, and nothing follows the last stop, so the string comes back unchanged,
// trailing space included.
TEST(WebsiteFacts, SentencesSplitOnlyWhereAnotherBegins) {
  EXPECT_EQ(one_sentence_per_line("Open 7am. Drains $180! Why? Because. $95 each."),
            "Open 7am.\nDrains $180!\nWhy?\nBecause.\n$95 each.");
  // Prices with cents, "e.g. lower case" and a closing stop stay as they are.
  EXPECT_EQ(one_sentence_per_line("From $95.50 e.g. taps. "), "From $95.50 e.g. taps. ");
}

TEST(WebsiteFacts, EveryFieldFitsTheEditor) {
  std::string text;
  // Each round goes over several limits at once: 60 entries against 40, a service name of at least
  // 217 bytes against 120, a question of at least 412 against 300, and an answer of 908 against
  // 600.
  for (int i = 0; i < 60; ++i) {
    text += "Service number " + std::to_string(i) + " " + std::string(200, 'x') + " - $" +
            std::to_string(100 + i) + "\n";
    text += "Question " + std::to_string(i) + " " + std::string(400, 'q') + "?\n";
    text += std::string(900, 'a') + " answer.\n";
  }
  text += std::string(3000, 'w') + " words that go on and on about the business.\n";
  const DraftFacts facts = extract_facts(text);
  // The limits are upper bounds in bytes, since size() counts bytes and not characters. They hold
  // whether an oversized entry is shortened or dropped.
  EXPECT_LE(facts.offerings.size(), 40u);
  EXPECT_LE(facts.faq.size(), 40u);
  EXPECT_LE(facts.about.size(), 2000u);
  EXPECT_LE(facts.hours_note.size(), 500u);
  for (const auto& offering : facts.offerings) {
    EXPECT_LE(offering.name.size(), 120u);
    EXPECT_LE(offering.price.size(), 60u);
  }
  for (const auto& answer : facts.faq) {
    EXPECT_LE(answer.q.size(), 300u);
    EXPECT_LE(answer.a.size(), 600u);
  }
  // Cut text is still text the console can show.
  EXPECT_NO_THROW(to_json(facts).dump());
}

// The first line is 16 + 200 * 7 = 1416 bytes, far over the 300 allowed here, and has a two-byte
// letter in every word added by the loop. The second line starts with bytes that can't occur in
// UTF-8.
TEST(WebsiteFacts, CutsNeverSplitACharacter) {
  std::string about = "Kia ora, we are ";
  for (int i = 0; i < 200; ++i) {
    about += "M\xC4\x81ori ";  // ā is two bytes
  }
  const DraftFacts facts =
      extract_facts(about + "\n" + std::string("\xFF\xFE broken bytes here too."));
  // With its default settings dump() throws on invalid UTF-8, so it fails if a cut lands inside a
  // character or a broken byte gets through.
  EXPECT_NO_THROW(to_json(facts).dump());
  EXPECT_LE(facts.about.size(), 300u);
}

// A page may hold characters no visitor sees; the draft mustn't, or the owner couldn't save it.
TEST(WebsiteFacts, HiddenControlsNeverReachTheDraft) {
  // The line is a std::string because one case holds a NUL. Its length, 23, is passed explicitly;
  // built from the bare literal, the string would end after "Drain".
  struct Case {
    const char* name;
    std::string line;
  };
  // A hex escape runs on through any hex digits after it, so the last case closes the literal
  // before "Drain", whose D would otherwise be read as part of the escape.
  const std::vector<Case> cases = {
      {"NUL", std::string("Drain\0 clear-out - $180", 23)},
      {"escape and DEL", "Drain\x1b clear-out\x7f - $180"},
      {"C1 control", "Drain\xC2\x9B clear-out - $180"},
      {"reordering marks",
       "\xE2\x80\xAE"
       "Drain\xE2\x81\xA6 clear-out\xE2\x80\x8F\xD8\x9C - $180"},
  };
  for (const auto& c : cases) {
    // Names the case in failure messages, since all cases share the same checks. A failed ASSERT
    // in the loop ends the whole test, so later cases don't run.
    SCOPED_TRACE(c.name);
    const DraftFacts facts = extract_facts("Our services\n" + c.line + "\n");
    ASSERT_EQ(facts.offerings.size(), 1u);
    EXPECT_EQ(facts.offerings[0].name, "Drain clear-out");
    EXPECT_EQ(facts.offerings[0].price, "$180");
    // Feeds the draft back through the form's own reader; a result that holds JSON counts as
    // accepted.
    EXPECT_TRUE(std::holds_alternative<nlohmann::json>(areas::quen::read_facts(to_json(facts))));
  }
  // The Unicode next-line, line separator and paragraph separator characters end a line just as
  // "\n" does. The literal is split before "four" because f is a hex digit.
  const auto lines = text_lines(
      "one\xC2\x85two\xE2\x80\xA8three\xE2\x80\xA9"
      "four");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3].text, "four");
}

// One line of text and the phrases expected from it; an empty list means the line must not be
// taken for opening hours.
struct HoursCase {
  std::string line;
  std::vector<std::string> phrases;
};

TEST(WebsiteHours, ReadsTheWaysBusinessesWriteThem) {
  // Bare times are read as a working day, so "8.30 - 5" becomes 8:30am to 5pm. Days or "24/7"
  // alone aren't enough: "Book online 24/7", a question about Saturdays and a Sunday fee all give
  // nothing, while "Emergency plumbing available 24/7." is reworded to "24/7 emergency plumbing".
  const std::vector<HoursCase> cases{
      {"Monday - Friday: 7:00am \xE2\x80\x93 5:00pm", {"Mon to Fri 7am to 5pm"}},
      {"Mon\xE2\x80\x93"
       "Fri 7am-5pm",
       {"Mon to Fri 7am to 5pm"}},
      {"Saturday 8am to 12pm", {"Sat 8am to 12pm"}},
      {"Sunday closed", {"Sun closed"}},
      {"Mon-Fri 7am-5pm, Sat 8am-12pm", {"Mon to Fri 7am to 5pm", "Sat 8am to 12pm"}},
      {"Weekdays 08:30 - 17:30", {"Mon to Fri 8:30am to 5:30pm"}},
      {"Tues, Thurs & Fri 9 a.m. - 2 p.m.", {"Tue, Thu and Fri 9am to 2pm"}},
      {"Sat & Sun 10am - 4pm", {"Sat and Sun 10am to 4pm"}},
      {"Weekends: 9am-noon", {"Sat and Sun 9am to 12pm"}},
      {"Open late Thursdays until 8pm", {"Thu until 8pm"}},
      {"Monday to Friday 8.30 - 5", {"Mon to Fri 8:30am to 5pm"}},
      {"Saturday mornings by appointment", {"Sat by appointment"}},
      {"24/7 emergency callouts", {"24/7 emergency callouts"}},
      {"Emergency plumbing available 24/7.", {"24/7 emergency plumbing"}},
      {"We're open 7 days, 6am to 10pm", {"every day 6am to 10pm"}},
      {"Book online 24/7", {}},
      {"Established 1998 on Monday Street", {}},
      {"Level 2, 15 Victoria Street", {}},
      {"Are you open on Saturdays?", {}},
      {"Callout fee on Sundays is $150", {}},
  };
  for (const auto& [line, phrases] : cases) {
    EXPECT_EQ(read_hours(line).phrases, phrases) << line;
  }
}

TEST(WebsiteHours, TheSameHoursAsNumbersForTheWeekdaysTheyGive) {
  // Days count from Monday as 0 and times are minutes after midnight, so 8.30 is 8 * 60 + 30 = 510
  // and 5pm is 1020. A single day has the same first and last day. Spans with no opening time,
  // spans that run past midnight and closed days give no entry, and public holidays are left out
  // of the numbers.
  const struct {
    std::string line;
    std::vector<std::array<int, 4>> open;  // first day, last day, opens, closes
  } cases[] = {
      {"Mon-Fri 7am-5pm, Sat 8am-12pm", {{0, 4, 420, 1020}, {5, 5, 480, 720}}},
      {"Monday to Friday 8.30 - 5", {{0, 4, 510, 1020}}},
      {"Weekdays and public holidays 9am to 5pm", {{0, 4, 540, 1020}}},
      {"Open late Thursdays until 8pm", {}},
      {"Fridays 8pm to 2am", {}},
      {"Sunday closed", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::array<int, 4>> open;
    // The loop binds to a data member of the returned temporary, which keeps the whole result
    // alive until the loop ends.
    for (const auto& span : read_hours(c.line).open) {
      open.push_back({span.first_day, span.last_day, span.opens, span.closes});
    }
    EXPECT_EQ(open, c.open) << c.line;
  }
}

TEST(WebsiteHours, DaysAndTimesOnSeparateLinesJoin) {
  // These flags tell a line holding nothing but days from one holding nothing but times. "Closed"
  // counts as times, which lets it pair with a day on the line before; the word "drinks" is enough
  // to rule a line out.
  EXPECT_TRUE(read_hours("Monday \xE2\x80\x93 Friday").days_only);
  EXPECT_TRUE(read_hours("7:00am \xE2\x80\x93 5:00pm").times_only);
  EXPECT_TRUE(read_hours("Closed").times_only);
  EXPECT_FALSE(read_hours("Friday drinks are on us").days_only);
  EXPECT_EQ(extract_facts("Opening hours\nMonday\n9am - 5pm\nSaturday\nClosed").hours_note,
            "Mon 9am to 5pm, Sat closed");
}

struct PriceCase {
  std::string line;
  std::string price;  // empty: none
};

TEST(WebsitePrices, KeepsThePriceAsWrittenInOneForm) {
  // Different wordings end in one form: "+GST" and "excl. GST" become "+ GST", "/hr" becomes "per
  // hour", "Starting at" becomes "from", and "NZ$" loses its prefix. A range gives its second
  // figure a dollar sign, so "$80" to "120 per session" reads "$80 to $120 per session". A dollar
  // sign without digits, or digits without one, is no price.
  const std::vector<PriceCase> cases{
      {"Blocked drain clear-out \xE2\x80\x94 $180", "$180"},
      {"Hot water cylinder replacement from $1,450 + GST", "from $1,450 + GST"},
      {"Initial assessment (45 min) $95", "$95"},
      {"Callout fee: $95 incl GST", "$95 incl GST"},
      {"Callout fee: $95 (incl. GST)", "$95 incl GST"},
      {"Labour $110/hr +GST", "$110 per hour + GST"},
      {"Labour $110 per hour excl. GST", "$110 per hour + GST"},
      {"Massage $80 - $120", "$80 to $120"},
      {"Massage $80\xE2\x80\x93"
       "120 per session",
       "$80 to $120 per session"},
      {"Starting at $49.50 only", "from $49.50"},
      {"Only $35 for kids", "$35"},
      {"NZ$250 deposit", "$250"},
      {"Price on application", ""},
      {"Save $$$ with us", ""},
      {"We charge 20% less", ""},
  };
  for (const auto& [line, price] : cases) {
    const auto found = find_price(line);
    if (price.empty()) {
      EXPECT_FALSE(found.has_value()) << line;
    } else {
      // Must be fatal, because the next line dereferences the optional and doing so when it is
      // empty is undefined behaviour.
      ASSERT_TRUE(found.has_value()) << line;
      EXPECT_EQ(found->price, price) << line;
    }
  }
}

struct PageTextCase {
  std::string name;
  std::string html;
  std::string text;
};

// Has to sit beside PageTextCase for the same lookup reason as the printer for TypedCase.
void PrintTo(const PageTextCase& c, std::ostream* out) {
  *out << c.name;
}

class PageTextTest : public ::testing::TestWithParam<PageTextCase> {};

// Compares the complete output, so a stray blank line, a doubled space or a trailing newline fails
// as well as wrong words.
TEST_P(PageTextTest, KeepsWhatAVisitorReads) {
  EXPECT_EQ(page_text(GetParam().html), GetParam().text);
}

// Some results depend on context. A header at the top of the page is dropped, but one inside an
// article is kept. The inner closing div must not end the hidden outer one, or "still hidden"
// would leak out. "</b" inside a script doesn't close it, and tag names match in either case. A
// paragraph inside a table cell doesn't break the row. "&#150;" becomes an en dash as browsers
// read it, "&amp" works without its semicolon, an unknown entity stays as typed, and a byte that
// isn't UTF-8 becomes the replacement character.
INSTANTIATE_TEST_SUITE_P(
    Html, PageTextTest,
    ::testing::Values(
        PageTextCase{"Blocks", "<p>One</p><div>Two<br>Three</div><h2>Four</h2>",
                     "One\nTwo\nThree\nFour"},
        PageTextCase{"WhiteSpace", "<p>  Open\n\t  daily  </p>", "Open daily"},
        PageTextCase{"Entities",
                     "<p>Fish &amp; chips &ndash; $12&nbsp;each &#8212; caf&eacute; &#x1F41F; "
                     "&#150; &amacr; &bogus; &amp</p>",
                     "Fish & chips \xE2\x80\x93 $12 each \xE2\x80\x94 caf\xC3\xA9 \xF0\x9F\x90\x9F "
                     "\xE2\x80\x93 \xC4\x81 &bogus; &"},
        PageTextCase{"ScriptsAndStyles",
                     "<script>var a = '<p>no</p>';</script><style>p{}</style><p>yes</p>"
                     "<SCRIPT type=x>if (a</b) {}</SCRIPT><noscript>Turn on JS</noscript>",
                     "yes"},
        PageTextCase{"Chrome",
                     "<header><a>Home</a></header><nav><ul><li>Menu</li></ul></nav>"
                     "<main><article><header><h1>Title</h1></header><p>Body</p></article></main>"
                     "<footer><p>Footer</p></footer>",
                     "Title\nBody"},
        PageTextCase{"Hidden",
                     "<div hidden><p>a</p></div><div style=\"display: none\"><div>b</div></div>"
                     "<span aria-hidden=\"true\">c</span><div role=\"navigation\">d</div><p>e</p>",
                     "e"},
        PageTextCase{"NestedHiddenSameName",
                     "<div hidden><div>inner</div>still hidden</div><p>shown</p>", "shown"},
        PageTextCase{"Lists",
                     "<ul><li>Drains</li><li><a href=x>Taps</a></li></ul><ol><li>One</li></ol>",
                     "- Drains\n- Taps\n- One"},
        PageTextCase{"Tables",
                     "<table><tr><th>Service</th><th>Price</th></tr>"
                     "<tr><td><p>Drains</p></td><td>$95</td></tr></table>",
                     "Service | Price\nDrains | $95"},
        PageTextCase{"CommentsAndDoctype", "<!DOCTYPE html><!-- <p>old</p> --><?xml x?><p>new</p>",
                     "new"},
        PageTextCase{"Forms",
                     "<form><label>Name</label><input><button>Send</button></form><p>After</p>",
                     "After"},
        PageTextCase{"StrayAngles", "<p>3 < 5 and 5 > 3</p>", "3 < 5 and 5 > 3"},
        PageTextCase{"Unclosed", "<p>Open <b>bold", "Open bold"},
        PageTextCase{"BrokenUtf8", "<p>caf\xE9</p>", "caf\xEF\xBF\xBD"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace zavo::website
