/*
 * Picks a MIME type from a file's leading bytes where they identify a binary format, and from its
 * extension otherwise. content_type looks at the extension first, because SVG must bypass
 * sniffing, and then lets a sniffed type win over the extension. An unknown extension with
 * unrecognised bytes ends as application/octet-stream.
 */
#include "assets/content_type.hpp"

#include <array>
#include <utility>

namespace zavo::assets {
namespace {

bool has_prefix(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

using namespace std::string_view_literals;

}  // namespace

// The patterns need the sv suffix: some contain zero bytes, and a plain C string beginning with
// one would be an empty prefix that matches everything.
std::string_view sniff_binary(std::string_view b) {
  if (has_prefix(b, "\x89PNG\r\n\x1A\n"sv))
    return "image/png";
  if (has_prefix(b, "\xFF\xD8\xFF"sv))
    return "image/jpeg";
  if (has_prefix(b, "GIF87a"sv) || has_prefix(b, "GIF89a"sv))
    return "image/gif";
  // The size test must come first, as substr throws when its start lies past the end.
  if (b.size() >= 12 && has_prefix(b, "RIFF"sv) && b.substr(8, 4) == "WEBP"sv)
    return "image/webp";
  if (has_prefix(b, "\x00\x00\x01\x00"sv) && b.size() >= 6)
    return "image/vnd.microsoft.icon";
  if (has_prefix(b, "BM"sv) && b.size() >= 14)
    return "image/bmp";
  if (has_prefix(b, "wOFF"sv))
    return "font/woff";
  if (has_prefix(b, "wOF2"sv))
    return "font/woff2";
  if (has_prefix(b, "\x00\x01\x00\x00\x00"sv))
    return "font/ttf";
  if (has_prefix(b, "OTTO"sv))
    return "font/otf";
  if (has_prefix(b, "%PDF-"sv))
    return "application/pdf";
  // Split in two because "a" is a hex digit and would otherwise join the escape before it.
  if (has_prefix(b,
                 "\x00"
                 "asm"sv))
    return "application/wasm";
  if (b.size() >= 12 && b.substr(4, 4) == "ftyp"sv) {
    std::string_view brand = b.substr(8, 4);
    if (brand == "avif"sv || brand == "avis"sv)
      return "image/avif";
    return "video/mp4";
  }
  return {};
}

std::string_view content_type_by_extension(std::string_view key) {
  // Folders are cut off first, so a dot in one is not taken for an extension: "/v1.2/readme" has
  // none, "/a/app.min.js" gives "js".
  std::string_view name =
      key.substr(key.rfind('/') == std::string_view::npos ? 0 : key.rfind('/') + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return "application/octet-stream";
  }
  std::string_view ext = name.substr(dot + 1);
  // The array size must equal the number of rows: a larger one adds empty pairs, and a name ending
  // in "." would then get an empty type.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kByExtension = {{
      {"html", "text/html"},
      {"js", "text/javascript"},
      {"mjs", "text/javascript"},
      {"css", "text/css"},
      {"json", "application/json"},
      {"svg", "image/svg+xml"},
      {"ico", "image/vnd.microsoft.icon"},
      {"txt", "text/plain"},
      // Further common types.
      {"webmanifest", "application/manifest+json"},
      {"map", "application/json"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},
      {"webp", "image/webp"},
      {"avif", "image/avif"},
      {"woff", "font/woff"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"otf", "font/otf"},
      {"wasm", "application/wasm"},
      {"xml", "application/xml"},
  }};
  for (const auto& [e, type] : kByExtension) {
    if (e == ext) {
      return type;
    }
  }
  return "application/octet-stream";
}

std::string_view content_type(std::string_view key, std::string_view bytes) {
  std::string_view by_ext = content_type_by_extension(key);
  if (by_ext == "image/svg+xml") {
    return by_ext;  // never sniffed
  }
  std::string_view sniffed = sniff_binary(bytes);
  return sniffed.empty() ? by_ext : sniffed;
}

}  // namespace zavo::assets
