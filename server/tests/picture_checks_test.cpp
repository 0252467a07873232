// Uploaded pictures decoded before they are kept: damaged, oversized and disguised ones refused
// with a sentence, real ones of every type kept; and the limits on a business's design pictures.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
// After the above: jpeglib.h uses size_t and FILE without including what declares them.
#include <jpeglib.h>
#include <webp/encode.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "areas/brand/picture_check.h"
#include "demo/demo_photos.h"
#include "demo/png_encoder.h"
#include "support/brand_pictures.h"
#include "support/demo_fixture.h"

namespace zavo::testing {
namespace {

using areas::brand::check_picture;
using areas::brand::CheckedPicture;
using areas::brand::picture_type;
using areas::brand::PictureRefusal;
using nlohmann::json;

const std::string kUnreadable = "That picture could not be read.";
const std::string kTooLarge =
    "That picture is too large: at most 8192 pixels a side and 40 megapixels.";

// The shifts run 24, 16, 8, 0, so the highest byte comes first, as PNG stores its numbers: 60000,
// or 0xEA60, becomes 00 00 EA 60.
std::string big_endian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
  }
  return bytes;
}

// `type` must be four characters. The checksum covers the type and the data but not the length
// before them. Length, type and checksum add 12 bytes to the data, a figure png_of_size() counts
// on.
std::string png_chunk(std::string_view type, std::string_view data) {
  const std::string checked = std::string(type) + std::string(data);
  const auto crc =
      crc32(0, reinterpret_cast<const Bytef*>(checked.data()), static_cast<uInt>(checked.size()));
  return big_endian32(static_cast<std::uint32_t>(data.size())) + checked +
         big_endian32(static_cast<std::uint32_t>(crc));
}

// The image header of an 8-bit picture: grey (colour 0) or RGB (colour 2).
std::string png_header(std::uint32_t width, std::uint32_t height, char colour = 0,
                       char interlace = 0) {
  // Thirteen bytes: two sizes of four, then bit depth, colour, compression, filter and interlace.
  // The braces build the string from single characters, so its zero bytes are kept; a plain
  // literal would end at the first one.
  return big_endian32(width) + big_endian32(height) + std::string{'\x08', colour, '\0', '\0'} +
         interlace;
}

// A PNG of these chunks between its header and its end.
std::string png(std::string_view header, std::string_view chunks) {
  // `chunks` must already be framed by png_chunk(). The end chunk always comes last, which is
  // where png_of_size() looks for it.
  return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", header) + std::string(chunks) +
         png_chunk("IEND", "");
}

// `count` zero bytes, deflated as a PNG's image data is: rows of filter 0 and black pixels.
std::string deflated_zeros(std::size_t count) {
  z_stream stream{};
  EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  // One block of 1 MiB is fed again and again, so 64 MB of zeros takes 64 rounds without ever
  // being held in memory whole.
  const std::string zeros(1 << 20, '\0');
  std::string out;
  char buffer[1 << 16];
  // The loop has no condition because the round that empties `left` must still run with Z_FINISH;
  // a `count` of 0 therefore also gives a complete, empty stream.
  for (std::size_t left = count;;) {
    const auto now = std::min(left, zeros.size());
    left -= now;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    stream.avail_in = static_cast<uInt>(now);
    const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    int result = Z_OK;
    // A full output buffer may mean that more is waiting, so deflate is called again until it
    // leaves room. By then it has taken all the input, and the next round may replace next_in.
    do {
      stream.next_out = reinterpret_cast<Bytef*>(buffer);
      stream.avail_out = sizeof buffer;
      result = deflate(&stream, flush);
      out.append(buffer, sizeof buffer - stream.avail_out);
    } while (stream.avail_out == 0);
    if (flush == Z_FINISH) {
      EXPECT_EQ(result, Z_STREAM_END);
      break;
    }
  }
  deflateEnd(&stream);
  return out;
}

// A 64 by 48 RGB picture with something in it, as JPEG.
std::string jpeg_picture(bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  // The error handler has to be in place before jpeg_create_compress(), which may already report
  // through it.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null pointer and size 0 the library allocates the buffer itself and replaces it as it
  // grows. `out` and `size` are final only after jpeg_finish_compress(), and the caller frees the
  // buffer.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = 64;
  info.image_height = 48;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs in_color_space to be set already, and resets the other parameters, so the progressive
  // scans must be chosen after it.
  jpeg_set_defaults(&info);
  if (progressive) {
    jpeg_simple_progression(&info);
  }
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(64 * 3);
  while (info.next_scanline < info.image_height) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The value changes along the row and from row to row, so the image data is more than one
      // flat colour: sample 10 of row 2 is 70 + 10 = 80.
      row[i] = static_cast<JSAMPLE>((i * 7 + info.next_scanline * 5) & 0xff);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  jpeg_destroy_compress(&info);
  std::free(out);
  return bytes;
}

// The JPEG with its frame claiming another size.
std::string jpeg_claiming(std::string jpeg, std::uint16_t width, std::uint16_t height) {
  // FF C0 marks a baseline frame. A progressive JPEG uses FF C2, so this takes the output of
  // jpeg_picture(false) only.
  const auto frame = jpeg.find("\xFF\xC0");
  EXPECT_NE(frame, std::string::npos);
  // After the marker come two bytes of length and one of precision, so the height starts at offset
  // 5 and the width at 7, both high byte first. The image data is left alone, so only the claimed
  // size changes.
  jpeg[frame + 5] = static_cast<char>(height >> 8);
  jpeg[frame + 6] = static_cast<char>(height & 0xff);
  jpeg[frame + 7] = static_cast<char>(width >> 8);
  jpeg[frame + 8] = static_cast<char>(width & 0xff);
  return jpeg;
}

// The reverse byte order of big_endian32(), as RIFF wants it: 22 becomes 16 00 00 00 in hex.
std::string little_endian32(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
  }
  return bytes;
}

// A RIFF WebP file of one chunk.
std::string webp(std::string_view chunk_type, std::string_view data) {
  const std::string padded = std::string(data) + (data.size() % 2 == 1 ? "\0" : "");
  // The RIFF size counts everything after itself: 4 bytes of "WEBP", 8 of chunk header and the
  // data. Ten bytes of data give 22. `chunk_type` must be four characters, so lossy data needs the
  // trailing space in "VP8 ".
  return "RIFF" + little_endian32(static_cast<std::uint32_t>(4 + 8 + padded.size())) + "WEBP" +
         std::string(chunk_type) + little_endian32(static_cast<std::uint32_t>(data.size())) +
         padded;
}

// A 64 by 48 lossy WebP with something in it.
std::string lossy_webp() {
  std::vector<std::uint8_t> rgb(64 * 48 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    rgb[i] = static_cast<std::uint8_t>((i * 13) & 0xff);
  }
  std::uint8_t* out = nullptr;
  // Rows are 64 * 3 = 192 bytes apart and the quality is 80. libwebp allocates `out`, so it goes
  // back through WebPFree() once copied.
  const auto size = WebPEncodeRGB(rgb.data(), 64, 48, 64 * 3, 80, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// The lossy WebP's image data cut to `keep` bytes, its sizes written to match.
std::string lossy_webp_cut_to(std::size_t keep) {
  const auto whole = lossy_webp();
  EXPECT_EQ(whole.substr(12, 4), "VP8 ");
  // Image data starts at byte 20, after 12 bytes of RIFF header and 8 of chunk header. Wrapping
  // the shortened data anew means the decoder, not a mismatch of sizes, has to notice the loss.
  return webp("VP8 ", std::string_view(whole).substr(20, keep));
}

// The sentence a picture is refused with, or its size as "W x H".
std::string judged(std::string_view content) {
  // Takes the same two steps for every content: the type is recognised from the bytes, then the
  // picture is checked as that type. Content of no known type gets a text of its own, so it cannot
  // be mistaken for a refusal by check_picture().
  const auto type = picture_type(content);
  if (!type) {
    return "not a picture";
  }
  const auto checked = check_picture(*type, content);
  if (const auto* refusal = std::get_if<PictureRefusal>(&checked)) {
    return refusal->sentence;
  }
  const auto& size = std::get<CheckedPicture>(checked).size;
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

TEST(PictureChecks, RealPicturesDecodeAndDamagedOrOversizedOnesAreRefused) {
  // A row is one filter byte and 64 grey samples, so 48 rows make 48 * 65 = 3120 bytes.
  const std::string rows_of_64_grey = deflated_zeros(48 * (1 + 64));
  const std::string kJpegStart(kJpeg.substr(0, 20));  // start of image and the JFIF block
  const auto baseline = jpeg_picture(false);
  const auto progressive = jpeg_picture(true);
  const auto lossy = lossy_webp();
  std::string lossless_scrambled(kWebp);
  // Byte 25 is the first after the RIFF and chunk headers (20), the signature byte and the four
  // bytes of packed size. The claimed size stays good and the damage lies in the compressed data
  // alone.
  for (std::size_t at = 25; at < lossless_scrambled.size(); ++at) {
    lossless_scrambled[at] = '\xFF';
  }
  // The lossless header packs width - 1 and height - 1 into 14 bits each.
  std::string lossless_wide(kWebp);
  // The low 14 bits hold 9999 and the next 14 hold 1, so it claims 10000 by 2. That is just 20000
  // pixels, so it is the limit on a side that refuses it, not the one on megapixels.
  lossless_wide.replace(21, 4, little_endian32((10000 - 1) | (1 << 14)));
  // Extended header: animation flag, then canvas width - 1 and height - 1 in three bytes each.
  const std::string animated = webp("VP8X", std::string("\x02\0\0\0\x3F\0\0\x2F\0\0", 10));

  struct Case {
    std::string name;
    std::string content;
    std::string judged;
  };
  // The 79 bytes are 64 pixels plus a filter byte for each of the 15 rows in the seven passes. The
  // picture claiming 60000 a side has no image data, yet must be called too large and not
  // unreadable, so size is judged before decoding. 8192 by 8192 passes the side limit exactly but
  // has 67,108,864 pixels. The PNG cut at 50 bytes keeps 9 of image data, after 8 of signature, 25
  // of header chunk and 8 of chunk start.
  const Case cases[] = {
      {"the small PNG", std::string(kPng), "3 x 2"},
      {"a PNG built here", png(png_header(64, 48), png_chunk("IDAT", rows_of_64_grey)), "64 x 48"},
      {"an interlaced PNG, its seven passes of an 8 by 8 picture in 79 bytes",
       png(png_header(8, 8, 0, 1), png_chunk("IDAT", deflated_zeros(79))), "8 x 8"},
      {"a PNG whose image data is split over chunks",
       png(png_header(64, 48), png_chunk("IDAT", rows_of_64_grey.substr(0, 10)) +
                                   png_chunk("IDAT", rows_of_64_grey.substr(10))),
       "64 x 48"},
      {"a PNG with a private chunk, skipped",
       png(png_header(64, 48),
           png_chunk("prVt", std::string(5000, 'p')) + png_chunk("IDAT", rows_of_64_grey)),
       "64 x 48"},
      {"a PNG whose compressed text would inflate to 64 MB, never inflated",
       png(png_header(64, 48),
           png_chunk("zTXt", std::string("Comment\0\0", 9) + deflated_zeros(64 << 20)) +
               png_chunk("IDAT", rows_of_64_grey)),
       "64 x 48"},
      {"a PNG header and nothing else", png(png_header(3, 2, 2), ""), kUnreadable},
      {"a PNG claiming 60000 by 60000", png(png_header(60000, 60000), ""), kTooLarge},
      {"a PNG within 8192 a side but of 67 megapixels",
       png(png_header(8192, 8192), png_chunk("IDAT", rows_of_64_grey)), kTooLarge},
      {"a small PNG whose image data inflates to 64 MB",
       png(png_header(64, 48), png_chunk("IDAT", deflated_zeros(64 << 20))), kUnreadable},
      {"a PNG whose image data ends before its last row",
       png(png_header(64, 48), png_chunk("IDAT", deflated_zeros(47 * (1 + 64)))), kUnreadable},
      {"a PNG whose image data is not deflated",
       png(png_header(64, 48), png_chunk("IDAT", std::string(200, 'x'))), kUnreadable},
      {"a PNG cut off in its image data",
       png(png_header(64, 48), png_chunk("IDAT", rows_of_64_grey)).substr(0, 50), kUnreadable},

      {"the small JPEG", std::string(kJpeg), "1 x 1"},
      {"a baseline JPEG", baseline, "64 x 48"},
      {"a progressive JPEG", progressive, "64 x 48"},
      {"a JPEG start followed by a web page",
       kJpegStart + "<html><body><script>alert(1)</script></body></html>", kUnreadable},
      {"a JPEG cut off half way", baseline.substr(0, baseline.size() / 2), kUnreadable},
      {"a JPEG without its end marker", baseline.substr(0, baseline.size() - 2), kUnreadable},
      {"a progressive JPEG missing its last scans", progressive.substr(0, progressive.size() / 2),
       kUnreadable},
      {"a JPEG claiming 60000 by 60000", jpeg_claiming(baseline, 60000, 60000), kTooLarge},
      {"a JPEG whose frame has no size", jpeg_claiming(baseline, 0, 0), kUnreadable},

      {"the small lossless WebP", std::string(kWebp), "2 x 2"},
      {"a lossy WebP", lossy, "64 x 48"},
      {"a lossless WebP whose bitstream is scrambled", lossless_scrambled, kUnreadable},
      {"a lossy WebP cut short, its sizes made to match", lossy_webp_cut_to(lossy.size() / 2),
       kUnreadable},
      {"a lossy WebP of its frame header only", lossy_webp_cut_to(10), kUnreadable},
      {"a WebP claiming 10000 pixels across", lossless_wide, kTooLarge},
      {"an animated WebP", animated, "That picture is animated. Choose a still one."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(judged(c.content), c.judged) << c.name;
  }
}

TEST(PictureChecks, TheDemoPhotosPass) {
  using Draw = demo::Canvas (*)();
  for (const Draw draw :
       {demo::van_at_the_depot, demo::tools_on_the_bench, demo::team_on_site, demo::kitchen_install,
        demo::treatment_room, demo::physio_team, demo::pilates_studio}) {
    // The expected size comes from the canvas itself, so a photo may be redrawn at another size
    // without touching this test, as long as it stays within the limits.
    const auto canvas = draw();
    EXPECT_EQ(judged(demo::encode_png(canvas)),
              std::to_string(canvas.width()) + " x " + std::to_string(canvas.height()));
  }
}

// Uploads and fetches raw bytes against the demo server. A result is empty when the request itself
// failed, so it must be tested before it is dereferenced if that is to show as a plain test
// failure.
class PictureUploads : public DemoServerTest {
 protected:
  // The raw reply, as pictures are not JSON.
  httplib::Result send(const std::string& method, const std::string& path, const std::string& token,
                       const std::string& body = {}) {
    // A new client for each call, so no connection is carried over from one request to the next. A
    // method other than POST or PUT is sent as GET and its body is ignored.
    httplib::Client client("127.0.0.1", server().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    if (method == "POST") {
      return client.Post(path, headers, body, "application/octet-stream");
    }
    if (method == "PUT") {
      return client.Put(path, headers, body, "application/octet-stream");
    }
    return client.Get(path, headers);
  }
  // Gives "" for a JSON object without a message, which then differs from any sentence expected.
  static std::string message(const httplib::Result& reply) {
    return json::parse(reply->body, nullptr, false).value("message", "");
  }
  // Asks the server for the list instead of counting uploads, so it shows what was really kept for
  // the business of this token.
  std::size_t design_picture_count(const std::string& token) {
    return server().get("/v1/office/designs/images", token).body["images"].size();
  }
};

TEST_F(PictureUploads, RefusedPicturesAreNotKeptAndLogosAreKeptCleaned) {
  const std::string mere = admin();
  // The demo business may already have brand photos, so the list is compared with this copy
  // afterwards and not with an empty one.
  const auto photos_before = server().get("/v1/brand", mere).body["photos"];
  struct Case {
    std::string path;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"/v1/brand/photos", png(png_header(3, 2, 2), ""), kUnreadable},
      {"/v1/brand/photos", png(png_header(60000, 60000), ""), kTooLarge},
      {"/v1/office/designs/images", std::string(kJpeg.substr(0, 20)) + "<html></html>",
       kUnreadable},
      {"/v1/brand/logo", png(png_header(60000, 60000), ""), kTooLarge},
      {"/v1/brand/logo",
       R"svg(<svg xmlns="http://www.w3.org/2000/svg"><script>alert(1)</script></svg>)svg",
       "That SVG has nothing left to draw once cleaned."},
  };
  for (const auto& c : cases) {
    // A business has one logo, which PUT replaces; photos and design pictures are added with POST.
    const auto reply = send(c.path == "/v1/brand/logo" ? "PUT" : "POST", c.path, mere, c.bytes);
    ASSERT_TRUE(reply) << c.path;
    EXPECT_EQ(reply->status, 422) << c.path;
    EXPECT_EQ(message(reply), c.message) << c.path;
  }
  // A 422 alone does not prove that nothing was stored, so all three places are read back: the
  // photos, the design pictures and the logo.
  EXPECT_EQ(server().get("/v1/brand", mere).body["photos"], photos_before);
  EXPECT_EQ(design_picture_count(mere), 0u);
  const auto demo_logo = send("GET", "/v1/brand/logo", mere);
  EXPECT_NE(demo_logo->body.find("<rect"), std::string::npos) << "the demo logo is still there";

  // The script and the onload attribute are taken out and the circle is left, so this one is
  // accepted, unlike the SVG above that held a script and nothing else.
  const auto saved = send("PUT", "/v1/brand/logo", mere,
                          R"svg(<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)">)svg"
                          R"svg(<script>alert(2)</script><circle r="4"/></svg>)svg");
  ASSERT_EQ(saved->status, 200) << saved->body;
  // The logo is compared byte for byte as it is served, which shows that the cleaned text is what
  // was kept and not the upload.
  EXPECT_EQ(send("GET", "/v1/brand/logo", mere)->body,
            R"svg(<svg xmlns="http://www.w3.org/2000/svg"><circle r="4"/></svg>)svg");
}

TEST_F(PictureUploads, ABusinessKeepsAtMost200DesignPictures) {
  const std::string jordan = operator_();
  const auto first = send("POST", "/v1/office/designs/images", jordan, std::string(kPng));
  ASSERT_EQ(first->status, 200) << first->body;
  ASSERT_EQ(design_picture_count(jordan), 1u) << "the demo business starts with none";
  // Starts at 1 because the first picture is already in: 199 more make 200, and the upload after
  // the loop is the 201st.
  for (int i = 1; i < 200; ++i) {
    ASSERT_EQ(send("POST", "/v1/office/designs/images", jordan, std::string(kPng))->status, 200)
        << "picture " << i + 1;
  }
  const auto refused = send("POST", "/v1/office/designs/images", jordan, std::string(kPng));
  EXPECT_EQ(refused->status, 409);
  EXPECT_EQ(message(refused),
            "This business already keeps 200 design pictures, the most it can. Use one of them "
            "instead.");
  // The refused picture must not have been added before the limit was checked.
  EXPECT_EQ(design_picture_count(jordan), 200u);

  // Another business counts its own, and brand kit photos are not design pictures.
  const std::string tom = token("usr_tom", demo::kRimuPhysio);
  EXPECT_EQ(send("POST", "/v1/office/designs/images", tom, std::string(kPng))->status, 200);
  EXPECT_EQ(send("POST", "/v1/brand/photos", admin(), std::string(kPng))->status, 200);
}

// A valid PNG of `size` bytes: a picture built here with private chunks of filler, which
// decoders skip.
std::string png_of_size(std::size_t size) {
  const auto picture = png(png_header(64, 48), png_chunk("IDAT", deflated_zeros(48 * (1 + 64))));
  std::string filler;
  // `size` must exceed the picture's own, and what is left after a round must be 0 or more than
  // 12, since the subtraction is unsigned and would wrap. For 10 MiB less 1 KiB there are two
  // chunks of 4 MiB and a third with the rest.
  for (std::size_t left = size - picture.size(); left > 0;) {
    const auto chunk = std::min<std::size_t>(left - 12, 4 << 20);
    filler += png_chunk("fiLl", std::string(chunk, 'f'));
    // The 12 bytes of framing count towards the total, so the file comes out at exactly `size`.
    left -= chunk + 12;
  }
  // IEND has no data, so it is just those 12 bytes. The filler goes in front of it because it must
  // stay the last chunk.
  const auto end = picture.size() - 12;  // IEND
  return picture.substr(0, end) + filler + picture.substr(end);
}

TEST_F(PictureUploads, ABusinessDesignPicturesTakeUpAtMost200Megabytes) {
  const std::string jordan = operator_();
  // Twenty of these come to 200 MiB less 20 KiB, so all twenty fit and a twenty-first cannot.
  // Twenty is also far below the limit of 200 pictures, so the refusal can only be about size.
  const auto large = png_of_size(10 * 1024 * 1024 - 1024);
  // Makes sure the padded file is a good picture first; otherwise the uploads below would fail for
  // another reason.
  ASSERT_EQ(judged(large), "64 x 48");
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(send("POST", "/v1/office/designs/images", jordan, large)->status, 200)
        << "picture " << i + 1;
  }
  const auto refused = send("POST", "/v1/office/designs/images", jordan, large);
  EXPECT_EQ(refused->status, 409);
  EXPECT_EQ(message(refused),
            "This picture would take the business's design pictures past 200 MB, the most they "
            "can take up. Choose a smaller one.");
  EXPECT_EQ(design_picture_count(jordan), 20u);
  // 20 KB of the 200 MB are left.
  EXPECT_EQ(send("POST", "/v1/office/designs/images", jordan, std::string(kPng))->status, 200);
}

}  // namespace
}  // namespace zavo::testing
