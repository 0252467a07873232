#include "store/outside_json.h"

#include <utility>

namespace zavo::store {

bool nests_deeper_than(std::string_view text, std::size_t limit) {
  std::size_t depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character, which may be a quote
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) {
        return true;
      }
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::variant<nlohmann::json, OutsideJsonProblem> read_outside_json(std::string_view text) {
  if (nests_deeper_than(text, kMaxJsonDepth)) {
    return OutsideJsonProblem::too_deep;
  }
  // JSON text never holds a raw NUL, and the parser would take one as the end of its input, so
  // whatever follows it would go unread instead of refused.
  if (text.find('\0') != std::string_view::npos) {
    return OutsideJsonProblem::not_json;
  }
  auto parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    return OutsideJsonProblem::not_json;
  }
  return parsed;
}

nlohmann::json parse_outside_json(std::string_view text) {
  auto read = read_outside_json(text);
  if (auto* value = std::get_if<nlohmann::json>(&read)) {
    return std::move(*value);
  }
  return nlohmann::json(nlohmann::json::value_t::discarded);
}

}  // namespace zavo::store
