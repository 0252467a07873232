// A business's page read as text, then drafted into facts: on any page the text is valid UTF-8
// of bounded size with nothing of the page's scripts in it, and every drafted fact keeps to the
// limits the owner's form holds it to.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include "areas/quen/facts_form.h"
#include "finding.h"
#include "website/facts_extractor.h"
#include "website/html_text.h"
#include "website/utf8_text.h"

namespace {

using zavo::website::DraftFacts;

// Found only where a script element of the page held it.
constexpr std::string_view kScriptWords = "qzscriptwordsqz";

bool is_valid_utf8(std::string_view text) {
  return zavo::website::valid_utf8(text) == text;
}

bool contains_ignoring_case(std::string_view text, std::string_view word) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < word.size() && lower(text[at + k]) == word[k]) {
      ++k;
    }
    if (k == word.size()) {
      return true;
    }
  }
  return false;
}

void check_facts(const DraftFacts& facts) {
  require(facts.about.size() <= 300 && facts.hours_note.size() <= 500);
  require(facts.offerings.size() <= 40 && facts.faq.size() <= 40 &&
          facts.questions_for_owner.size() <= 12);
  for (const auto& offering : facts.offerings) {
    require(offering.name.size() <= 120 && offering.description.size() <= 300 &&
            offering.price.size() <= 60);
  }
  for (const auto& answer : facts.faq) {
    require(answer.q.size() <= 300 && answer.a.size() <= 600);
  }
  for (const auto& question : facts.questions_for_owner) {
    require(question.size() <= 300);
  }
  // What is drafted the owner can save as it is.
  require(std::holds_alternative<nlohmann::json>(
      zavo::areas::quen::read_facts(zavo::website::to_json(facts))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // Text before the script (no markup, so the script really is one), the script's body (never
  // its end tag), and the rest of the page as it comes.
  std::string before = data.ConsumeRandomLengthString(256);
  std::erase(before, '<');
  std::string script = data.ConsumeRandomLengthString(256);
  if (contains_ignoring_case(script, "</script") || contains_ignoring_case(script, "<!--")) {
    script.clear();
  }
  const std::string after = data.ConsumeRemainingBytesAsString();
  const std::string page =
      before + "<script>" + script + std::string(kScriptWords) + "</script>" + after;

  const std::string text = zavo::website::page_text(page);
  require(is_valid_utf8(text));
  require(text.size() <= 3 * page.size() + 16);
  require(!contains_ignoring_case(text, kScriptWords));

  check_facts(zavo::website::extract_facts(text));
  check_facts(zavo::website::extract_typed_facts(after));
  return 0;
}
