#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "http/field_text.h"
#include "http/reply.h"

namespace zavo::http {

// The most a JSON request body may hold; larger ones are answered 413.
inline constexpr std::size_t kMaxJsonBody = 1 << 20;

// An empty body counts as the empty object: several calls send none. A body nested deeper than
// store::kMaxJsonDepth is refused like one that is not JSON.
std::variant<nlohmann::json, Reply> parse_json_object(std::string_view text);

// Reads fields of a request object and keeps the first problem as a failure reply.
class BodyFields {
 public:
  explicit BodyFields(const nlohmann::json& body) : body_(body) {}

  // Absent or null gives nothing; any other type than the one asked for is a problem.
  std::optional<std::string> text(std::string_view key);
  std::optional<bool> boolean(std::string_view key);
  // Like text(), but trimmed and on one line (is_single_line), and a problem when absent or
  // outside [min, max] characters. `label` names the field in the sentence: "The business name".
  std::string required_text(std::string_view key, std::string_view label, std::size_t min,
                            std::size_t max);
  // Like text(), but trimmed and on one line; absent gives nothing.
  std::optional<std::string> line(std::string_view key, std::string_view label);
  // Like required_text(), but free text over several lines, as clean_paragraphs leaves it.
  std::string required_paragraphs(std::string_view key, std::string_view label, std::size_t min,
                                  std::size_t max);

  const std::optional<Reply>& problem() const { return problem_; }

 private:
  void note(std::string message);
  void check_length(std::string_view label, std::size_t length, std::size_t min, std::size_t max);
  std::optional<std::string> kept_text(std::string_view key, std::string_view label, Lines lines);

  const nlohmann::json& body_;
  std::optional<Reply> problem_;
};

std::string trim(std::string_view text);
// Length in characters (UTF-8 code points), as a person counts them.
std::size_t character_count(std::string_view text);

}  // namespace zavo::http
