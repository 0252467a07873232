#include "auth_service/qr_svg.h"

#include <qrencode.h>

#include <memory>

namespace zavo::auth_service {
namespace {

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

// The blank border readers need around the code, in modules.
constexpr int kQuietZone = 4;

}  // namespace

std::optional<std::string> qr_svg(std::string_view text) {
  const std::string copy(text);
  const std::unique_ptr<QRcode, QrFree> code(
      QRcode_encodeString8bit(copy.c_str(), 0, QR_ECLEVEL_M));
  if (!code) {
    return std::nullopt;
  }
  const int width = code->width;
  const std::string size = std::to_string(width + 2 * kQuietZone);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + size + " " + size +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + size + "\" height=\"" +
                    size + "\" fill=\"white\"/><path fill=\"black\" d=\"";
  for (int y = 0; y < width; ++y) {
    for (int x = 0; x < width; ++x) {
      // The lowest bit of each module tells whether it is dark.
      if (code->data[y * width + x] & 1) {
        svg += "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) +
               "h1v1h-1z";
      }
    }
  }
  svg += "\"/></svg>";
  return svg;
}

}  // namespace zavo::auth_service
