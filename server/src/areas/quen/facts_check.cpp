/*
 * Looks for wording the receptionist must not repeat and says where it is. held_facts walks the
 * about text, the hours note, the services and the questions in that order, and stops at the first
 * hit. Each text is lowered, then searched for fixed phrases as whole words; a service gets a
 * further check for "free" next to a price. The inner checks return the offending words, and held
 * wraps them in a sentence for the owner.
 */
#include "areas/quen/facts_check.h"

#include <algorithm>
#include <cctype>

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

// Promises the receptionist can't keep or check, as whole words or phrases.
constexpr std::string_view kPromises[] = {
    "guarantee",      "guarantees",     "guaranteed",     "guaranteeing",
    "100%",           "always on time", "never",          "cure",
    "cures",          "cured",          "curing",         "fix your back for good",
    "fixed for good", "gone for good",  "forever",        "permanently",
    "permanent fix",  "risk-free",      "risk free",      "no risk",
    "money back",     "money-back",     "instant relief", "pain-free for life",
    "miracle",        "cheapest",       "lowest price",   "best price",
    "no matter what", "without fail",
};

std::string lower_ascii(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

bool is_word_character(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Whether `phrase` appears in `text` with no letter or digit joined to either end.
bool has_whole(std::string_view text, std::string_view phrase) {
  // In "secure a cure" the first "cure" follows a letter and fails, so the search goes on one
  // character later and accepts the second.
  for (auto at = text.find(phrase); at != std::string_view::npos; at = text.find(phrase, at + 1)) {
    const auto end = at + phrase.size();
    const bool starts_word =
        at == 0 || !is_word_character(text[at - 1]) || !is_word_character(phrase.front());
    // An end of the phrase that isn't a letter or digit needs no boundary: "100%" matches in
    // "100%safe", though not in "1100%".
    const bool ends_word =
        end == text.size() || !is_word_character(text[end]) || !is_word_character(phrase.back());
    if (starts_word && ends_word) {
      return true;
    }
  }
  return false;
}

bool has_price(std::string_view price) {
  // Zeros alone are no price: "0.00" gives false, "10" gives true.
  return std::any_of(price.begin(), price.end(), [](char c) { return c >= '1' && c <= '9'; });
}

std::string text_of(const json& object, const char* key) {
  // Missing keys and values that aren't text read as empty. The object itself must be a JSON
  // object, or value throws.
  const auto value = object.value(key, json());
  return value.is_string() ? value.get<std::string>() : std::string();
}

std::string in_quotes(std::string_view text) {
  return "\u201c" + std::string(text) + "\u201d";
}

std::string held(std::string_view what, std::string_view words) {
  return std::string(what) + " promises something your receptionist can't check (" +
         std::string(words) + "). Change it and save again.";
}

}  // namespace

std::optional<std::string> unverifiable_promise(std::string_view text) {
  const std::string lowered = lower_ascii(text);
  // Phrases must be listed in lower case, with an entry for each inflected form. The list's order
  // decides which is reported: "never a guarantee" gives "guarantee".
  for (const auto promise : kPromises) {
    if (has_whole(lowered, promise)) {
      return std::string(promise);
    }
  }
  return std::nullopt;
}

std::optional<std::string> unverifiable_offering(std::string_view name,
                                                 std::string_view description,
                                                 std::string_view price) {
  // The line break keeps a phrase from matching across the name and the description, as no phrase
  // contains one.
  const std::string text = std::string(name) + "\n" + std::string(description);
  if (auto promise = unverifiable_promise(text)) {
    return promise;
  }
  // A "Free check" priced "45" gives "free, with a price of 45".
  if (has_price(price) && has_whole(lower_ascii(text), "free")) {
    return "free, with a price of " + std::string(price);
  }
  return std::nullopt;
}

std::optional<std::string> held_facts(const json& facts) {
  if (const auto words = unverifiable_promise(text_of(facts, "about"))) {
    return held("What it says about the business", *words);
  }
  if (const auto words = unverifiable_promise(text_of(facts, "hours_note"))) {
    return held("The note about your hours", *words);
  }
  for (const auto& offering : facts.value("offerings", json::array())) {
    const auto name = text_of(offering, "name");
    if (const auto words = unverifiable_offering(name, text_of(offering, "description"),
                                                 text_of(offering, "price"))) {
      return held("The service " + in_quotes(name), *words);
    }
  }
  for (const auto& answer : facts.value("faq", json::array())) {
    if (const auto words =
            unverifiable_promise(text_of(answer, "a") + "\n" + text_of(answer, "q"))) {
      return held("The answer to " + in_quotes(text_of(answer, "q")), *words);
    }
  }
  return std::nullopt;
}

}  // namespace zavo::areas::quen
