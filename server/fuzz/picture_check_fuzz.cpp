// Uploaded pictures on arbitrary bytes: judging and decoding never crash, stay within the
// malloc limit the run sets, and only accept pictures within the pixel limits; the SVG cleaner's
// output cleans to itself and holds no script, handler or outside link.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "areas/brand/picture_check.h"
#include "areas/brand/svg_cleaner.h"
#include "finding.h"

namespace {

using namespace zavo::areas::brand;

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Every `marker` in `tag` is followed, past spaces and a quote, by '#'.
bool only_same_document(std::string_view tag, std::string_view marker) {
  for (auto at = tag.find(marker); at != std::string_view::npos;
       at = tag.find(marker, at + marker.size())) {
    auto rest = tag.substr(at + marker.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\'' || rest.front() == '"')) {
      rest.remove_prefix(1);
    }
    if (!rest.starts_with('#')) {
      return false;
    }
  }
  return true;
}

// The cleaner escapes '<' and '>' everywhere but in its own tags, so each tag is the text
// between one '<' and the next '>'.
void check_tags(std::string_view cleaned) {
  const auto folded = lower(cleaned);
  const std::string_view text(folded);
  for (auto open = text.find('<'); open != std::string_view::npos;
       open = text.find('<', open + 1)) {
    const auto close = text.find('>', open);
    require(close != std::string_view::npos);
    const auto tag = text.substr(open, close - open + 1);
    const auto name = tag.substr(1, tag.find_first_of(" />", 1) - 1);
    for (const std::string_view hostile :
         {"script", "foreignobject", "image", "a", "set", "animate", "iframe", "/script"}) {
      require(name != hostile);
    }
    // Attribute names, outside the values, which are quoted and hold no quote of their own.
    bool in_value = false;
    for (std::size_t at = 0; at < tag.size(); ++at) {
      in_value = tag[at] == '"' ? !in_value : in_value;
      const auto rest = tag.substr(at);
      require(in_value || !rest.starts_with(" on"));
      require(in_value || !rest.starts_with("href=") || rest.starts_with("href=\"#"));
    }
    // Any value may name a url(), and none may reach outside.
    require(only_same_document(tag, "url("));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  if (const auto type = picture_type(content)) {
    const auto checked = check_picture(*type, content);
    if (const auto* picture = std::get_if<CheckedPicture>(&checked)) {
      require(picture->type == *type);
      require(*type == PictureType::svg ? picture->cleaned_svg.size() > 0
                                        : within_picture_limits(picture->size));
    } else {
      require(!std::get<PictureRefusal>(checked).sentence.empty());
    }
  }
  // The cleaner on every input, not only what starts like an SVG.
  const auto cleaned = clean_svg(content);
  if (const auto* text = std::get_if<std::string>(&cleaned)) {
    check_tags(*text);
    const auto again = clean_svg(*text);
    require(std::holds_alternative<std::string>(again) && std::get<std::string>(again) == *text);
  }
  return 0;
}
