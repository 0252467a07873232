/*
 * Runs one table of documents through text_field and flag_field to hold that a value comes back
 * only when the document is an object whose own key has the wanted type, and that the result is
 * otherwise an empty string or false.
 */
#include "store/json_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavo::testing {
namespace {

using nlohmann::json;

TEST(JsonFields, AFieldThatIsMissingOrOfAnotherTypeReadsAsEmpty) {
  struct Case {
    const char* name;
    json document;
    std::string text;
    bool flag;
  };
  const std::vector<Case> cases = {
      {"text", {{"field", "Harbourside"}}, "Harbourside", false},
      {"true", {{"field", true}}, "", true},
      {"false", {{"field", false}}, "", false},
      {"missing", {{"other", "Harbourside"}}, "", false},
      {"null", {{"field", nullptr}}, "", false},
      {"a number", {{"field", 1}}, "", false},
      {"the text true", {{"field", "true"}}, "true", false},
      {"an object inside", {{"field", {{"field", "inner"}}}}, "", false},
      {"no object at all", json::array({"field", "Harbourside"}), "", false},
      {"a bare string", json("field"), "", false},
      {"nothing", json(), "", false},
  };
  // Both readers get each document, so the text "true" must read as text and still give a false
  // flag.
  for (const auto& c : cases) {
    EXPECT_EQ(store::text_field(c.document, "field"), c.text) << c.name;
    EXPECT_EQ(store::flag_field(c.document, "field"), c.flag) << c.name;
  }
}

}  // namespace
}  // namespace zavo::testing
