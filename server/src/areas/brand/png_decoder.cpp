#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "areas/brand/picture_decoders.h"

namespace zavo::areas::brand {
namespace {

// No chunk other than image data may be longer, and no compressed one may inflate further.
constexpr png_alloc_size_t kMaxChunkBytes = 8 * 1024 * 1024;
constexpr png_uint_32 kMaxKeptChunks = 64;

// Every ancillary chunk libpng knows: none of them says whether the pixels decode, so all are
// skipped unread and the compressed ones (text, colour profiles) are never inflated.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "sTER\0tEXt\0tIME\0tRNS\0zTXt";
constexpr int kSkippedChunkCount = sizeof kSkippedChunks / 5;

std::uint32_t big_endian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

void read_from_memory(png_structp png, png_bytep out, size_t count) {
  auto* rest = static_cast<std::string_view*>(png_get_io_ptr(png));
  if (count > rest->size()) {
    png_error(png, "cut short");
  }
  std::memcpy(out, rest->data(), count);
  rest->remove_prefix(count);
}

// libpng's own handlers print to standard error; a refusal here is reported to the uploader.
[[noreturn]] void jump_back(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void ignore_warning(png_structp, png_const_charp) {}

class PngReader {
 public:
  explicit PngReader(std::string_view content)
      : rest_(content),
        png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, ignore_warning)),
        info_(png_ != nullptr ? png_create_info_struct(png_) : nullptr) {}
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // libpng reports a failure by jumping back into this function, so it owns nothing itself: the
  // row buffer is a member.
  bool read_every_row() {
    if (png_ == nullptr || info_ == nullptr) {
      return false;
    }
    if (setjmp(png_jmpbuf(png_)) != 0) {
      return false;
    }
    png_set_read_fn(png_, &rest_, read_from_memory);
    png_set_user_limits(png_, kMaxPictureSide, kMaxPictureSide);
    png_set_chunk_malloc_max(png_, kMaxChunkBytes);
    png_set_chunk_cache_max(png_, kMaxKeptChunks);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    // Image data that runs on past the last row is refused rather than warned about, so a small
    // picture cannot carry a stream that inflates without end.
    png_set_benign_errors(png_, 0);
    png_read_info(png_, info_);
    const int passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    row_.resize(png_get_rowbytes(png_, info_));
    const auto height = png_get_image_height(png_, info_);
    for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(png_, row_.data(), nullptr);
      }
    }
    return true;
  }

 private:
  std::string_view rest_;
  png_structp png_;
  png_infop info_;
  std::vector<png_byte> row_;
};

}  // namespace

Decoded decode_png(std::string_view content) {
  constexpr std::size_t kHeaderEnd = 24;
  if (content.size() < kHeaderEnd) {
    return DecodeProblem::unreadable;
  }
  // The size from the image header, before libpng allocates anything for it.
  const PixelSize size{big_endian32(content, 16), big_endian32(content, 20)};
  if (const auto problem = size_problem(size)) {
    return *problem;
  }
  PngReader reader(content);
  if (!reader.read_every_row()) {
    return DecodeProblem::unreadable;
  }
  return size;
}

}  // namespace zavo::areas::brand
