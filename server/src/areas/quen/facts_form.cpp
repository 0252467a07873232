/*
 * Checks the facts an owner sends and rebuilds them as a new object holding just the known fields.
 * The two plain texts are read first, then the services and the questions, and the first problem
 * found ends the reading with its sentence. Both lists put their items through the same text
 * reader, guided by the limits declared at the top.
 */
#include "areas/quen/facts_form.h"

#include <optional>
#include <string_view>

#include "http/json_body.h"

namespace zavo::areas::quen {
namespace {

using nlohmann::json;

// Applies to each list on its own: 40 services and 40 questions can be saved together.
constexpr std::size_t kMostItems = 40;

struct Limit {
  const char* key;
  // How the sentence names the text: "What it says about the business".
  const char* label;
  // Counted in characters, not bytes, on the text as it will be kept.
  std::size_t max;
  bool required;
  http::Lines lines;
};

using http::Lines;
constexpr Limit kAbout{"about", "What it says about the business", 2000, false, Lines::several};
constexpr Limit kHours{"hours_note", "The note about your hours", 500, false, Lines::several};
constexpr Limit kName{"name", "A service's name", 120, true, Lines::one};
constexpr Limit kDescription{"description", "A service's description", 600, false, Lines::several};
constexpr Limit kPrice{"price", "A price", 60, false, Lines::one};
constexpr Limit kQuestion{"q", "A question", 300, true, Lines::one};
constexpr Limit kAnswer{"a", "An answer", 600, true, Lines::several};

// Reads one text field into `into`; the problem, if any.
std::optional<std::string> read_text(const json& from, const Limit& limit, json& into) {
  // The source must be an object, since value() throws on anything else; read_facts and read_list
  // check that first. A missing field and a null one both read as empty text, which is refused
  // just for required fields.
  const auto value = from.value(limit.key, json());
  if (!value.is_null() && !value.is_string()) {
    return std::string(limit.label) + " must be text.";
  }
  const auto kept =
      http::field_text(value.is_string() ? value.get<std::string>() : "", limit.lines);
  if (!kept) {
    return http::field_text_refusal(limit.label, limit.lines);
  }
  const std::string& text = *kept;
  if (limit.required && text.empty()) {
    return std::string(limit.label) + " can't be empty.";
  }
  if (http::character_count(text) > limit.max) {
    return std::string(limit.label) + " can be at most " + std::to_string(limit.max) +
           " characters.";
  }
  into[limit.key] = text;
  return std::nullopt;
}

// Reads a list of items, each with the given fields; the problem, if any.
std::optional<std::string> read_list(const json& from, const char* key, const char* noun,
                                     std::initializer_list<const Limit*> fields, json& into) {
  // A missing list is read as empty, but an explicit null isn't a list and is refused.
  const auto value = from.value(key, json::array());
  if (!value.is_array()) {
    return "The " + std::string(noun) + " must be a list.";
  }
  if (value.size() > kMostItems) {
    return "There can be at most " + std::to_string(kMostItems) + " " + noun + ".";
  }
  json items = json::array();
  for (const auto& item : value) {
    if (!item.is_object()) {
      return "Each of the " + std::string(noun) + " must be an object.";
    }
    // Starts empty and gets just the listed fields, so extra keys in an item are dropped.
    json read = json::object();
    for (const Limit* field : fields) {
      if (auto problem = read_text(item, *field, read)) {
        return problem;
      }
    }
    items.push_back(std::move(read));
  }
  into[key] = std::move(items);
  return std::nullopt;
}

}  // namespace

std::variant<json, std::string> read_facts(const json& sent) {
  if (!sent.is_object()) {
    // Must be a std::string: json can also be built from text, so a bare literal wouldn't settle
    // which alternative is meant.
    return std::string("The facts must be an object.");
  }
  json facts = json::object();
  for (const Limit* limit : {&kAbout, &kHours}) {
    if (auto problem = read_text(sent, *limit, facts)) {
      return *problem;
    }
  }
  if (auto problem =
          read_list(sent, "offerings", "services", {&kName, &kDescription, &kPrice}, facts)) {
    return *problem;
  }
  if (auto problem = read_list(sent, "faq", "questions", {&kQuestion, &kAnswer}, facts)) {
    return *problem;
  }
  return facts;
}

}  // namespace zavo::areas::quen
