/*
 * Draws filled shapes straight into a buffer of RGB bytes. Each shape works out the pixels it may
 * touch, limits them to the canvas, and hands each one to blend, the only place where bytes are
 * written. Shapes judge a pixel by its centre, half a pixel in from its corner. No transparency or
 * layers are kept, so drawing order matters: a later shape covers an earlier one.
 */
#include "demo/canvas.h"

#include <algorithm>
#include <cmath>

namespace zavo::demo {
namespace {

// Needs `amount` within 0 to 1, which mix sees to, so the result fits a byte. Rounding avoids a
// drift towards dark: halfway from 15 to 242 is 128.5, stored as 129.
std::uint8_t channel(double from, double to, double amount) {
  return static_cast<std::uint8_t>(std::lround(from + (to - from) * amount));
}

}  // namespace

Colour mix(Colour from, Colour to, double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  return {channel(from.r, to.r, amount), channel(from.g, to.g, amount),
          channel(from.b, to.b, amount)};
}

Canvas::Canvas(int width, int height, Colour background)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height) * 3) {
  // The buffer starts as zeros, so the background is painted as an ordinary full-size rectangle.
  rectangle(0, 0, width, height, background);
}

void Canvas::blend(int x, int y, Colour colour, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) {
    return;
  }
  // Three bytes a pixel, row by row: on a canvas 10 wide, x 3 and y 2 start at byte 69.
  auto* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
  const Colour mixed =
      coverage >= 1 ? colour : mix({pixel[0], pixel[1], pixel[2]}, colour, coverage);
  pixel[0] = mixed.r;
  pixel[1] = mixed.g;
  pixel[2] = mixed.b;
}

void Canvas::vertical_gradient(double top, double bottom, Colour from, Colour to) {
  const int first = std::max(0, static_cast<int>(std::floor(top)));
  const int last = std::min(height_, static_cast<int>(std::ceil(bottom)));
  for (int y = first; y < last; ++y) {
    // The lower limit of 1 keeps a band of no height from dividing by zero. Over a band from 0 to
    // 4 the rows get 0.125, 0.375, 0.625 and 0.875.
    const Colour colour = mix(from, to, (y + 0.5 - top) / std::max(1.0, bottom - top));
    for (int x = 0; x < width_; ++x) {
      blend(x, y, colour, 1);
    }
  }
}

void Canvas::rectangle(double left, double top, double right, double bottom, Colour colour) {
  // Sides snap to whole pixels and the far side is left out, so two rectangles sharing an edge
  // neither overlap nor leave a gap.
  const int x0 = std::max(0, static_cast<int>(std::lround(left)));
  const int x1 = std::min(width_, static_cast<int>(std::lround(right)));
  const int y0 = std::max(0, static_cast<int>(std::lround(top)));
  const int y1 = std::min(height_, static_cast<int>(std::lround(bottom)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      blend(x, y, colour, 1);
    }
  }
}

void Canvas::rounded_rectangle(double left, double top, double right, double bottom, double radius,
                               Colour colour) {
  // At most half the shorter side, or opposite corners would overlap: a 40 by 20 box asked for 30
  // gets 10.
  radius = std::min({radius, (right - left) / 2, (bottom - top) / 2});
  const int x0 = std::max(0, static_cast<int>(std::floor(left)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(right)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(bottom)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      // Distance outside the box shrunk by the radius, less the radius: below zero is inside.
      const double dx = std::max({left + radius - px, 0.0, px - (right - radius)});
      const double dy = std::max({top + radius - py, 0.0, py - (bottom - radius)});
      const double outside = std::hypot(dx, dy) - radius;
      const double edge_x = std::min(px - left, right - px);
      const double edge_y = std::min(py - top, bottom - py);
      // Coverage falls from 1 to 0 across one pixel around the edge. With a radius of 10, a centre
      // 0.2 inside a straight side gets 0.7.
      const double coverage = std::min({0.5 - outside, edge_x + 0.5, edge_y + 0.5, 1.0});
      blend(x, y, colour, coverage);
    }
  }
}

void Canvas::ellipse(Point centre, double radius_x, double radius_y, Colour colour) {
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.x - radius_x)));
  const int x1 = std::min(width_, static_cast<int>(std::ceil(centre.x + radius_x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.y - radius_y)));
  const int y1 = std::min(height_, static_cast<int>(std::ceil(centre.y + radius_y)));
  // Turns the scaled distance back into pixels: exact for a circle, an estimate for other
  // ellipses. Both radii divide below, so they must be above zero.
  const double scale = std::min(radius_x, radius_y);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double nx = (x + 0.5 - centre.x) / radius_x;
      const double ny = (y + 0.5 - centre.y) / radius_y;
      // Approximately the distance in pixels to the edge, outside positive.
      const double outside = (std::sqrt(nx * nx + ny * ny) - 1) * scale;
      blend(x, y, colour, std::min(0.5 - outside, 1.0));
    }
  }
}

void Canvas::polygon(std::span<const Point> corners, Colour colour) {
  if (corners.size() < 3) {
    return;
  }
  for (int y = 0; y < height_; ++y) {
    const double py = y + 0.5;
    std::vector<double> crossings;
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Point a = corners[i];
      const Point b = corners[(i + 1) % corners.size()];
      // Counting only one end of each edge means a corner shared by two edges isn't counted twice.
      // Level edges never pass, so the division below can't be by zero.
      if ((a.y <= py) != (b.y <= py)) {
        crossings.push_back(a.x + (py - a.y) / (b.y - a.y) * (b.x - a.x));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings pair up as entry and exit; the gaps between pairs stay unpainted.
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int x0 = std::max(0, static_cast<int>(std::lround(crossings[i])));
      const int x1 = std::min(width_, static_cast<int>(std::lround(crossings[i + 1])));
      for (int x = x0; x < x1; ++x) {
        blend(x, y, colour, 1);
      }
    }
  }
}

}  // namespace zavo::demo
