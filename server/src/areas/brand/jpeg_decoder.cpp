#include <cstddef>
#include <cstdio>
// After the two above: jpeglib.h uses size_t and FILE without including what declares them.
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "areas/brand/picture_decoders.h"

namespace zavo::areas::brand {
namespace {

// A progressive picture keeps every coefficient until its last scan: 240 MB at the pixel limit
// with no colour subsampling, so this allows any picture within the limits and no more.
constexpr long kMaxDecoderMemory = 256L * 1024 * 1024;
// Real progressive pictures have about ten scans; each scan passes over every coefficient, so
// thousands of near-empty ones would take minutes.
constexpr int kMaxScans = 100;

// libjpeg's error manager first, so the pointer libjpeg hands back is one to the whole trap.
struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// The default handlers print to standard error and end the process.
[[noreturn]] void jump_back(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

// Warnings (level -1) mean damaged or missing data, which libjpeg would paper over with grey;
// they are counted and refused. Trace messages are ignored.
void count_warning(j_common_ptr info, int level) {
  if (level < 0) {
    ++info->err->num_warnings;
  }
}

void limit_scans(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    jump_back(info);
  }
}

class JpegReader {
 public:
  JpegReader() {
    info_.err = jpeg_std_error(&trap_.manager);
    trap_.manager.error_exit = jump_back;
    trap_.manager.emit_message = count_warning;
    progress_.progress_monitor = limit_scans;
  }
  // Safe whether or not creation got as far as the memory manager.
  ~JpegReader() { jpeg_destroy_decompress(&info_); }
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // libjpeg reports a failure by jumping back into this function, so it owns nothing itself: the
  // row buffer is a member.
  Decoded read_every_row(std::string_view content) {
    if (setjmp(trap_.jump) != 0) {
      return DecodeProblem::unreadable;
    }
    jpeg_create_decompress(&info_);
    info_.mem->max_memory_to_use = kMaxDecoderMemory;
    info_.progress = &progress_;
    jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(content.data()),
                 static_cast<unsigned long>(content.size()));
    jpeg_read_header(&info_, TRUE);
    if (const auto problem = size_problem({info_.image_width, info_.image_height})) {
      return *problem;
    }
    // An eighth of the size, quickly: every bit of the data is still decoded.
    info_.scale_num = 1;
    info_.scale_denom = 8;
    info_.dct_method = JDCT_IFAST;
    info_.do_fancy_upsampling = FALSE;
    info_.do_block_smoothing = FALSE;
    jpeg_start_decompress(&info_);
    row_.resize(static_cast<std::size_t>(info_.output_width) *
                static_cast<std::size_t>(info_.output_components));
    JSAMPROW rows[] = {row_.data()};
    while (info_.output_scanline < info_.output_height) {
      jpeg_read_scanlines(&info_, rows, 1);
    }
    jpeg_finish_decompress(&info_);
    if (trap_.manager.num_warnings > 0) {
      return DecodeProblem::unreadable;
    }
    return PixelSize{info_.image_width, info_.image_height};
  }

 private:
  ErrorTrap trap_{};
  jpeg_progress_mgr progress_{};
  jpeg_decompress_struct info_{};
  std::vector<JSAMPLE> row_;
};

}  // namespace

Decoded decode_jpeg(std::string_view content) {
  JpegReader reader;
  return reader.read_every_row(content);
}

}  // namespace zavo::areas::brand
