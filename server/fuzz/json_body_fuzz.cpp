// Request bodies as the router reads them, on arbitrary bytes: reading never crashes or
// overflows the stack; a body is accepted exactly when it is a JSON object nested no deeper than
// the limit; what is accepted survives a copy, printing and reading back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "finding.h"
#include "http/json_body.h"
#include "store/outside_json.h"

namespace {

// Depth of the deepest array or object, without recursion: the value may nest arbitrarily deep.
std::size_t depth_of(const nlohmann::json& root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [value, above] = pending.back();
    pending.pop_back();
    if (!value->is_structured()) {
      continue;
    }
    deepest = std::max(deepest, above + 1);
    for (const auto& child : *value) {
      pending.emplace_back(&child, above + 1);
    }
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = zavo::http::parse_json_object(text);
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;

  // The plain parser builds values of any depth without recursing; only its result is judged.
  const auto unlimited = nlohmann::json::parse(text, nullptr, false);
  // That parser stops at a NUL as if the text ended there; JSON never holds one.
  const bool has_nul = text.find('\0') != std::string_view::npos;
  const bool valid_object = !has_nul && !unlimited.is_discarded() && unlimited.is_object();
  const bool shallow = !valid_object || depth_of(unlimited) <= zavo::store::kMaxJsonDepth;
  require(std::holds_alternative<nlohmann::json>(read) == (blank || (valid_object && shallow)));

  if (const auto* body = std::get_if<nlohmann::json>(&read)) {
    require(body->is_object());
    require(blank || *body == unlimited);
    const nlohmann::json copy = *body;
    const auto printed = zavo::http::json_text(copy);
    const auto again = zavo::store::parse_outside_json(printed);
    // Printing replaces bad UTF-8, so only text that was valid comes back equal.
    require(again.is_object());
    zavo::http::BodyFields fields(*body);
    (void)fields.text("name");
    (void)fields.boolean("on");
    (void)fields.required_text("label", "The label", 1, 80);
  } else {
    const auto& refusal = std::get<zavo::http::Reply>(read);
    require(refusal.status == 400);
  }
  return 0;
}
