/*
 * Proves that a still WebP picture decodes by running the whole decode into a tiny scaled buffer
 * and returning the picture's own size. Cheaper checks on the header come first.
 */
#include <webp/decode.h>

#include <algorithm>

#include "areas/brand/picture_decoders.h"

namespace zavo::areas::brand {
namespace {

// Decoded pictures are scaled down to at most this a side: the whole bitstream is still decoded,
// but the output buffer stays tiny.
constexpr int kCheckSide = 16;

// Frees the buffer that WebPDecode allocates, on success and on failure alike. It holds a
// reference, so the config must be declared before it and so outlive it.
class WebpOutput {
 public:
  explicit WebpOutput(WebPDecoderConfig& config) : config_(config) {}
  ~WebpOutput() { WebPFreeDecBuffer(&config_.output); }
  WebpOutput(const WebpOutput&) = delete;
  WebpOutput& operator=(const WebpOutput&) = delete;

 private:
  WebPDecoderConfig& config_;
};

}  // namespace

Decoded decode_webp(std::string_view content) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(content.data());
  WebPDecoderConfig config;
  if (WebPInitDecoderConfig(&config) == 0 ||
      WebPGetFeatures(data, content.size(), &config.input) != VP8_STATUS_OK) {
    return DecodeProblem::unreadable;
  }
  const auto& features = config.input;
  // A negative value would wrap to a huge unsigned side, so it becomes 0 first.
  const PixelSize size{static_cast<std::uint32_t>(std::max(features.width, 0)),
                       static_cast<std::uint32_t>(std::max(features.height, 0))};
  if (const auto problem = size_problem(size)) {
    return *problem;
  }
  if (features.has_animation != 0) {
    return DecodeProblem::animated;
  }
  config.options.use_scaling = 1;
  // The smaller value wins, so nothing is scaled up: 400 by 9 becomes 16 by 9.
  config.options.scaled_width = std::min(features.width, kCheckSide);
  config.options.scaled_height = std::min(features.height, kCheckSide);
  config.output.colorspace = MODE_RGBA;
  const WebpOutput output(config);
  if (WebPDecode(data, content.size(), &config) != VP8_STATUS_OK) {
    return DecodeProblem::unreadable;
  }
  return size;
}

}  // namespace zavo::areas::brand
