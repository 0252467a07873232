// The receiver's text path on arbitrary bytes: lossy decoding always gives valid UTF-8 and
// leaves valid text unchanged; request_target never crashes and agrees with a plain model,
// on the raw bytes and on the decoded text.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/request_target.hpp"
#include "core/utf8.hpp"
#include "text_model.hpp"

namespace {

std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> found;
  std::size_t start = 0;
  bool in_word = false;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t space = zavo::fuzz::white_space_length(line, i);
    if (space > 0) {
      if (in_word) {
        found.push_back(line.substr(start, i - start));
        in_word = false;
      }
      i += space;
    } else {
      if (!in_word) {
        start = i;
        in_word = true;
      }
      ++i;
    }
  }
  if (in_word) {
    found.push_back(line.substr(start));
  }
  return found;
}

std::optional<std::string_view> model(std::string_view text) {
  std::string_view line = text;
  if (const std::size_t feed = text.find('\n'); feed != std::string_view::npos) {
    line = text.substr(0, feed);
  }
  if (!line.empty() && line.back() == '\r') {
    line = line.substr(0, line.size() - 1);
  }
  const std::vector<std::string_view> split = words(line);
  if (split.size() >= 2 && split[0] == "GET") {
    return split[1];
  }
  return std::nullopt;
}

void check(std::string_view text) {
  if (zavo::core::request_target(text) != model(text)) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = zavo::core::decode_lossy(bytes);
  if (!zavo::fuzz::valid_utf8(text) || (zavo::fuzz::valid_utf8(bytes) && text != bytes)) {
    std::abort();
  }
  check(bytes);
  check(text);
  return 0;
}
