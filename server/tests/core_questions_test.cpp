// The plain questions owners ask, put to the offline brain through the ask route of a demo
// server: each answer holds the facts the demo businesses' records give it, or says plainly that
// it doesn't know. The questions are in fixtures/owner_questions.json.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using nlohmann::json;

constexpr std::string_view kDoNotKnow =
    "I don't know that yet. I can answer questions about your calls, drafts waiting, today's "
    "activity, problems, bookings and your hours.";

struct Business {
  std::string_view organization;
  const char* asker;
  // Names only the other demo business knows: no answer here may hold them.
  std::vector<std::string> strangers;
};

const std::map<std::string, Business>& businesses() {
  static const std::map<std::string, Business> known = {
      {"harbourside",
       {demo::kHarbourside,
        "usr_mere",
        {"Rimu", "James Taylor", "Mei Chen", "Olivia Brown", "Toby Harrington", "David Kim"}}},
      {"rimu",
       {demo::kRimuPhysio,
        "usr_hannah",
        {"Harbourside", "Aroha Ngata", "Matt Henderson", "Priya Sharma", "Rajesh Kumar",
         "Hemi Parata"}}},
  };
  return known;
}

json owner_questions() {
  std::ifstream file(std::string(ZAVO_FIXTURES) + "/owner_questions.json");
  return json::parse(file);
}

// What is wrong with one answer, in words; empty when it is right.
std::vector<std::string> faults(const json& asked, const Business& business, const json& answer) {
  std::vector<std::string> found;
  const std::string text = answer.value("text", "");
  const bool known = asked.value("known", true);
  if (!known && text != kDoNotKnow) {
    found.push_back("should say it doesn't know");
  }
  if (known && text == kDoNotKnow) {
    found.push_back("says it doesn't know");
  }
  if (known && answer["verified"] != true) {
    found.push_back("is not verified against the records");
  }
  for (const auto& fact : asked.value("holds", json::array())) {
    if (text.find(fact.get<std::string>()) == std::string::npos) {
      found.push_back("lacks \"" + fact.get<std::string>() + "\"");
    }
  }
  std::vector<std::string> absent = business.strangers;
  for (const auto& word : asked.value("never", json::array())) {
    absent.push_back(word.get<std::string>());
  }
  for (const auto& word : absent) {
    if (text.find(word) != std::string::npos) {
      found.push_back("holds \"" + word + "\"");
    }
  }
  return found;
}

class OwnerQuestions : public DemoServerTest {};

TEST_F(OwnerQuestions, AreAnsweredFromTheBusinessesRecords) {
  const auto questions = owner_questions()["questions"];
  ASSERT_GE(questions.size(), 40u);
  std::map<std::string, std::string> tokens;
  int right = 0;
  for (const auto& asked : questions) {
    const std::string question = asked["question"];
    const auto& business = businesses().at(asked["business"]);
    auto& token = tokens[asked["business"]];
    if (token.empty()) {
      token = this->token(business.asker, business.organization);
    }
    const auto reply = server().post("/v1/core/ask", {{"question", question}}, token,
                                     std::string(business.organization));
    ASSERT_EQ(reply.status, 200) << question << " " << reply.body.dump();
    const auto& answer = reply.body["answer"];
    EXPECT_EQ(answer["brain"], "offline") << question;
    const auto wrong = faults(asked, business, answer);
    right += wrong.empty() ? 1 : 0;
    for (const auto& fault : wrong) {
      ADD_FAILURE() << business.organization << " / " << question << ": the answer " << fault
                    << ":\n"
                    << answer["text"].get<std::string>();
    }
  }
  std::cout << "Ask ZAVO answered " << right << " of " << questions.size()
            << " owner questions right.\n";
}

}  // namespace
}  // namespace zavo::testing
