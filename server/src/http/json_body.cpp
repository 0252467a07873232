/*
 * Turns a request body into a JSON object or a failure reply, and reads typed fields from such an
 * object. The BodyFields readers return an empty value on trouble and note a sentence, and the
 * first one noted stays. A caller can so read its fields in a row, but must ask problem() before
 * using the values. The JSON is held by reference and has to outlive the reader.
 */
#include "http/json_body.h"

#include "store/outside_json.h"

namespace zavo::http {

std::variant<nlohmann::json, Reply> parse_json_object(std::string_view text) {
  // A body of blanks alone counts as empty too.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return nlohmann::json::object();
  }
  auto read = store::read_outside_json(text);
  if (const auto* problem = std::get_if<store::OutsideJsonProblem>(&read)) {
    return Reply::fail(400, *problem == store::OutsideJsonProblem::too_deep
                                ? "That request could not be read: it is nested too deeply."
                                : "That request could not be read: it is not valid JSON.");
  }
  auto& parsed = std::get<nlohmann::json>(read);
  if (!parsed.is_object()) {
    return Reply::fail(400, "That request could not be read: it must be a JSON object.");
  }
  // `parsed` refers into `read`, so without the move the whole document would be copied.
  return std::move(parsed);
}

void BodyFields::note(std::string message) {
  if (!problem_) {
    problem_ = Reply::fail(400, message);
  }
}

std::optional<std::string> BodyFields::text(std::string_view key) {
  const auto found = body_.find(key);
  if (found == body_.end() || found->is_null()) {
    return std::nullopt;
  }
  if (!found->is_string()) {
    note("The field " + std::string(key) + " must be text.");
    return std::nullopt;
  }
  return found->get<std::string>();
}

std::optional<bool> BodyFields::boolean(std::string_view key) {
  const auto found = body_.find(key);
  if (found == body_.end() || found->is_null()) {
    return std::nullopt;
  }
  if (!found->is_boolean()) {
    note("The field " + std::string(key) + " must be true or false.");
    return std::nullopt;
  }
  return found->get<bool>();
}

void BodyFields::check_length(std::string_view label, std::size_t length, std::size_t min,
                              std::size_t max) {
  if (length < min) {
    // With min 1 the only length too short is 0, hence "is missing"; with min 3 an empty field
    // reads "needs at least 3 characters."
    note(std::string(label) +
         (min <= 1 ? " is missing." : " needs at least " + std::to_string(min) + " characters."));
  } else if (length > max) {
    note(std::string(label) + " can be at most " + std::to_string(max) + " characters.");
  }
}

std::optional<std::string> BodyFields::kept_text(std::string_view key, std::string_view label,
                                                 Lines lines) {
  const auto value = text(key);
  if (!value) {
    return std::nullopt;
  }
  auto kept = field_text(*value, lines);
  if (!kept) {
    note(field_text_refusal(label, lines));
  }
  return kept;
}

std::optional<std::string> BodyFields::line(std::string_view key, std::string_view label) {
  return kept_text(key, label, Lines::one);
}

std::string BodyFields::required_text(std::string_view key, std::string_view label, std::size_t min,
                                      std::size_t max) {
  // An absent field becomes empty text, which check_length reports unless min is 0.
  const std::string kept = kept_text(key, label, Lines::one).value_or("");
  if (!problem_) {
    check_length(label, character_count(kept), min, max);
  }
  return kept;
}

std::string BodyFields::required_paragraphs(std::string_view key, std::string_view label,
                                            std::size_t min, std::size_t max) {
  // The length is taken after cleaning, so CR LF counts as one character and a dropped control as
  // none.
  const std::string kept = kept_text(key, label, Lines::several).value_or("");
  if (!problem_) {
    check_length(label, character_count(kept), min, max);
  }
  return kept;
}

// Strips space, tab, CR and LF only; a no-break space stays.
std::string trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Continuation bytes (10xxxxxx) aren't counted, so "Kōwhai" has 7 bytes but 6 characters. The
    // text isn't checked for being valid UTF-8.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
      ++count;
    }
  }
  return count;
}

}  // namespace zavo::http
