// Pictures judged by their content, labels as the console sends them, and the demo's own PNGs.
#include "support/brand_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "areas/brand/picture_label.h"
#include "areas/brand/picture_type.h"
#include "demo/demo_photos.h"
#include "demo/png_encoder.h"

namespace zavo::areas::brand {
namespace {

using zavo::testing::kJpeg;
using zavo::testing::kPng;
using zavo::testing::kWebp;

// Takes its own copy, so the shared sample stays intact. `at` must lie inside the string. Index 29
// is the first checksum byte of a PNG header: 8 signature bytes, 4 of length, 4 of type and 13 of
// data come before it.
std::string with_byte(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

TEST(PictureType, IsJudgedByContentAndRefusesLookalikes) {
  struct Case {
    std::string name;
    std::string content;
    std::optional<PictureType> type;
  };
  const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
  // Several refusals begin convincingly, so a test of the first bytes alone would accept them.
  // Cutting the PNG at 30 bytes leaves one of the header's four checksum bytes. The accepted
  // doctype has a `>` inside a quoted entity, so a scan that stops at the first `>` would lose its
  // place.
  const Case cases[] = {
      {"PNG", std::string(kPng), PictureType::png},
      {"JPEG", std::string(kJpeg), PictureType::jpeg},
      {"WebP", std::string(kWebp), PictureType::webp},
      {"SVG", R"(<svg xmlns="http://www.w3.org/2000/svg"/>)", PictureType::svg},
      {"SVG after a declaration, comments and a doctype",
       "\xEF\xBB\xBF <?xml version=\"1.0\"?>\n<!-- drawn for the van -->\n"
       "<!DOCTYPE svg [ <!ENTITY x \"<a>\"> ]>\n<svg viewBox=\"0 0 1 1\"></svg>",
       PictureType::svg},
      {"text behind a PNG signature", png_signature + "This is only a note about pipes.",
       std::nullopt},
      {"PNG cut short in its header", std::string(kPng.substr(0, 30)), std::nullopt},
      {"PNG with a damaged header checksum", with_byte(std::string(kPng), 29, '\x00'),
       std::nullopt},
      {"JPEG start alone", "\xFF\xD8\xFF", std::nullopt},
      {"JPEG whose first segment is cut short", std::string(kJpeg.substr(0, 12)), std::nullopt},
      {"RIFF that is not WebP", "RIFF\x22\0\0\0WAVEfmt \x10\0\0\0" + std::string(16, '\0'),
       std::nullopt},
      {"WebP without its image", std::string(kWebp.substr(0, 24)), std::nullopt},
      {"HTML holding an SVG", "<html><svg></svg></html>", std::nullopt},
      {"an element that only starts like svg", "<svgfoo/>", std::nullopt},
      {"an unclosed comment", "<!-- <svg/>", std::nullopt},
      {"plain text", "Van at the depot", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_type(c.content), c.type) << c.name;
  }
}

TEST(PictureLabel, DecodesTrimsAndCutsByCharacters) {
  const std::string macron = "\u0101";  // ā, two bytes
  const std::string encoded_macron = "%C4%81";
  // 130 characters are 780 bytes encoded and 260 decoded. Keeping 120 of them keeps 240 bytes, so
  // a limit counted in bytes would fail here.
  std::string long_encoded;
  for (int i = 0; i < 130; ++i) {
    long_encoded += encoded_macron;
  }
  std::string expected_long;
  for (int i = 0; i < 120; ++i) {
    expected_long += macron;
  }
  struct Case {
    std::string name;
    std::optional<std::string> header;
    std::string label;
  };
  // The order of steps shows in "cut, then trimmed": 119 letters, a space and "b" make 121
  // characters, the cut to 120 leaves the space last, and only a later trim removes it. Invalid
  // bytes each become one U+FFFD here, so the three bytes of a surrogate give three.
  const Case cases[] = {
      {"macrons", "M%C4%81ori%20van%20%E2%80%93%20Te%20Aro", "M\u0101ori van \u2013 Te Aro"},
      {"cut to 120 characters, not bytes", long_encoded, expected_long},
      {"cut, then trimmed", std::string(119, 'a') + "%20b", std::string(119, 'a')},
      {"trimmed", "%20%09%20Kitchen%20%20", "Kitchen"},
      {"no header", std::nullopt, "Photo"},
      {"empty", "", "Photo"},
      {"only spaces", "%20%20", "Photo"},
      {"not an encoding, kept as sent", "100% sure", "100% sure"},
      {"invalid UTF-8 replaced", "Van%FF", "Van\uFFFD"},
      {"half a character replaced", "Van%C4", "Van\uFFFD"},
      {"overlong form replaced", "%C0%AF", "\uFFFD\uFFFD"},
      {"encoded surrogate replaced", "a%ED%A0%80", "a\uFFFD\uFFFD\uFFFD"},
      {"line breaks and tabs become spaces", "Van%0Aat%0Dthe%09depot%E2%80%A8now",
       "Van at the depot now"},
      {"controls that reorder or hide text are dropped",
       "Invoice%E2%80%AEfdp.exe%E2%81%A6%E2%80%8F%01%1B%7F%C2%9B", "Invoicefdp.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_label(c.header), c.label) << c.name;
  }
}

// The cast to an unsigned byte matters where char is signed: 0x89 would otherwise widen to a
// negative number and overwrite the higher bytes. 00 00 01 02 gives 258. Four bytes must be
// readable from `at`.
std::uint32_t big_endian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

// Picks the neighbour nearest to left + up - up_left. For 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and up wins. Ties go to left, then up, an order the PNG format fixes.
int paeth(int left, int up, int up_left) {
  const int estimate = left + up - up_left;
  const int to_left = std::abs(estimate - left);
  const int to_up = std::abs(estimate - up);
  const int to_up_left = std::abs(estimate - up_left);
  if (to_left <= to_up && to_left <= to_up_left) {
    return left;
  }
  return to_up <= to_up_left ? up : up_left;
}

struct Decoded {
  int width = 0;
  int height = 0;
  std::string pixels;  // RGB rows
};

// An 8-bit RGB PNG back to its pixels, written from the format's rules rather than the encoder's
// code: checksums checked, the data inflated and each row's filter undone.
Decoded decode_png(std::string_view png) {
  Decoded decoded;
  std::string packed;
  // Chunks start after the 8-byte signature, and each adds 12 bytes to its data: length, type and
  // checksum.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const auto length = big_endian32(png, at);
    // The checksum covers the type and the data but not the length field.
    const auto checked = png.substr(at + 4, 4 + length);
    EXPECT_EQ(
        crc32(0, reinterpret_cast<const Bytef*>(checked.data()), static_cast<uInt>(checked.size())),
        big_endian32(png, at + 8 + length));
    if (checked.starts_with("IHDR")) {
      decoded.width = static_cast<int>(big_endian32(png, at + 8));
      decoded.height = static_cast<int>(big_endian32(png, at + 12));
    } else if (checked.starts_with("IDAT")) {
      // One zlib stream may be spread over several IDAT chunks, so their data is joined, without
      // the type, before it is inflated.
      packed.append(checked.substr(4));
    }
    at += 12 + length;
  }
  const auto row = static_cast<std::size_t>(decoded.width) * 3;
  const auto rows = static_cast<std::size_t>(decoded.height);
  // Every row is preceded by one filter byte, hence row + 1.
  std::string filtered((row + 1) * rows, '\0');
  uLongf size = filtered.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(filtered.data()), &size,
                       reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
            Z_OK);
  auto& pixels = decoded.pixels;
  pixels.assign(row * rows, '\0');
  const auto pixel = [&](std::size_t y, std::size_t i) {
    return static_cast<int>(static_cast<std::uint8_t>(pixels[y * row + i]));
  };
  // Rows run top down and bytes left to right because each prediction reads pixels already
  // restored.
  for (std::size_t y = 0; y < rows; ++y) {
    const int filter = filtered[y * (row + 1)];
    for (std::size_t i = 0; i < row; ++i) {
      // Three bytes back is the same colour channel of the previous pixel. Neighbours outside the
      // picture count as 0.
      const int left = i >= 3 ? pixel(y, i - 3) : 0;
      const int up = y > 0 ? pixel(y - 1, i) : 0;
      const int up_left = y > 0 && i >= 3 ? pixel(y - 1, i - 3) : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = paeth(left, up, up_left);
          break;
        default:
          ADD_FAILURE() << "row " << y << " has the unknown filter " << filter;
          return decoded;
      }
      // The sum wraps at 256, as the filters require: a stored 250 with a prediction of 10 gives
      // 4. The extra 1 in the index skips the filter byte.
      pixels[y * row + i] = static_cast<char>(filtered[y * (row + 1) + 1 + i] + predicted);
    }
  }
  return decoded;
}

TEST(DemoPhotos, AreSmallPngsThatDecodeToWhatWasDrawn) {
  using Draw = demo::Canvas (*)();
  // Functions rather than finished canvases, so each picture can be drawn a second time and its
  // encoding compared.
  for (const Draw draw :
       {demo::van_at_the_depot, demo::tools_on_the_bench, demo::team_on_site, demo::kitchen_install,
        demo::treatment_room, demo::physio_team, demo::pilates_studio}) {
    const auto canvas = draw();
    const auto png = demo::encode_png(canvas);
    EXPECT_EQ(picture_type(png), PictureType::png);
    EXPECT_LT(png.size(), 60u * 1024);
    const auto decoded = decode_png(png);
    EXPECT_LE(decoded.width, 640);
    EXPECT_EQ(decoded.width, canvas.width());
    EXPECT_EQ(decoded.height, canvas.height());
    // Compared inside EXPECT_TRUE so that a failure prints the short message, not the raw pixels.
    EXPECT_TRUE(decoded.pixels ==
                std::string_view(reinterpret_cast<const char*>(canvas.pixels().data()),
                                 canvas.pixels().size()))
        << "the decoded pixels differ from the canvas";
    EXPECT_EQ(demo::encode_png(draw()), png) << "drawn the same every time";
  }
}

}  // namespace
}  // namespace zavo::areas::brand
