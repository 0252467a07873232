#include "areas/brand/picture_type.h"

#include <cstdint>

namespace zavo::areas::brand {
namespace {

std::uint8_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    value = (value << 8) | byte_at(bytes, at + i);
  }
  return value;
}

std::uint32_t little_endian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) {
    value = (value << 8) | byte_at(bytes, at + i);
  }
  return value;
}

// CRC-32 as PNG chunks carry it; bit by bit, as it only ever covers one short chunk here.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xedb88320 : 0);
    }
  }
  return ~crc;
}

// The signature, then the image header chunk the format puts first: 13 bytes with a width and
// height that are not zero, a bit depth and a colour type PNG knows, and the chunk's checksum.
bool is_png(std::string_view content) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 13 + 4;
  if (content.size() < kHeaderEnd || !content.starts_with(kSignature) ||
      big_endian(content, 8, 4) != 13 || content.substr(12, 4) != "IHDR") {
    return false;
  }
  const auto width = big_endian(content, 16, 4);
  const auto height = big_endian(content, 20, 4);
  const auto depth = byte_at(content, 24);
  const auto colour = byte_at(content, 25);
  const bool known_depth = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  const bool known_colour = colour == 0 || colour == 2 || colour == 3 || colour == 4 || colour == 6;
  return width > 0 && height > 0 && width <= 0x7fffffff && height <= 0x7fffffff && known_depth &&
         known_colour && crc32(content.substr(12, 4 + 13)) == big_endian(content, 12 + 4 + 13, 4);
}

// Start of image, then a first segment with a length (tables, an application block or a frame),
// all of it present.
bool is_jpeg(std::string_view content) {
  if (content.size() < 6 || byte_at(content, 0) != 0xff || byte_at(content, 1) != 0xd8 ||
      byte_at(content, 2) != 0xff) {
    return false;
  }
  const auto marker = byte_at(content, 3);
  // Restart markers, start and end of image carry no length.
  if (marker < 0xc0 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd9)) {
    return false;
  }
  const auto length = big_endian(content, 4, 2);
  return length >= 2 && content.size() >= 4 + length;
}

// A RIFF file of form WEBP whose first chunk is a whole WebP image chunk with its own signature.
bool is_webp(std::string_view content) {
  constexpr std::size_t kChunkData = 20;
  if (content.size() < kChunkData || content.substr(0, 4) != "RIFF" ||
      content.substr(8, 4) != "WEBP") {
    return false;
  }
  const auto riff_size = little_endian32(content, 4);
  const auto chunk_size = little_endian32(content, 16);
  if (chunk_size > content.size() - kChunkData || riff_size < 4 + 8 + chunk_size) {
    return false;
  }
  const auto chunk = content.substr(12, 4);
  if (chunk == "VP8 ") {
    return chunk_size >= 10 && content.substr(kChunkData + 3, 3) == "\x9d\x01\x2a";
  }
  if (chunk == "VP8L") {
    return chunk_size >= 5 && byte_at(content, kChunkData) == 0x2f;
  }
  return chunk == "VP8X" && chunk_size >= 10;
}

bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Past the '>' that closes a document type, whose internal subset in brackets and quoted names
// may hold '>' of their own; npos when it never closes.
std::size_t end_of_doctype(std::string_view text) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      --depth;
    } else if (c == '>' && depth <= 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// After an optional byte order mark: white space, the XML declaration (and any other processing
// instruction), comments and a document type in any order, then an <svg element.
bool is_svg(std::string_view content) {
  std::string_view rest = content;
  if (rest.starts_with("\xEF\xBB\xBF")) {
    rest.remove_prefix(3);
  }
  while (true) {
    while (!rest.empty() && is_xml_space(rest.front())) {
      rest.remove_prefix(1);
    }
    std::size_t end = 0;
    if (rest.starts_with("<?")) {
      end = rest.find("?>", 2);
      end = end == std::string_view::npos ? end : end + 2;
    } else if (rest.starts_with("<!--")) {
      end = rest.find("-->", 4);
      end = end == std::string_view::npos ? end : end + 3;
    } else if (rest.starts_with("<!DOCTYPE")) {
      end = end_of_doctype(rest);
    } else {
      break;
    }
    if (end == std::string_view::npos) {
      return false;
    }
    rest.remove_prefix(end);
  }
  return rest.size() > 4 && rest.starts_with("<svg") &&
         (is_xml_space(rest[4]) || rest[4] == '>' || rest[4] == '/');
}

}  // namespace

std::optional<PictureType> picture_type(std::string_view content) {
  if (is_png(content)) {
    return PictureType::png;
  }
  if (is_jpeg(content)) {
    return PictureType::jpeg;
  }
  if (is_webp(content)) {
    return PictureType::webp;
  }
  if (is_svg(content)) {
    return PictureType::svg;
  }
  return std::nullopt;
}

std::string_view media_type(PictureType type) {
  switch (type) {
    case PictureType::png:
      return "image/png";
    case PictureType::jpeg:
      return "image/jpeg";
    case PictureType::webp:
      return "image/webp";
    case PictureType::svg:
      return "image/svg+xml";
  }
  return "application/octet-stream";
}

}  // namespace zavo::areas::brand
