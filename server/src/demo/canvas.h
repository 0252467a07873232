#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace zavo::demo {

struct Colour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// `from` at 0, `to` at 1.
Colour mix(Colour from, Colour to, double amount);

struct Point {
  double x = 0;
  double y = 0;
};

// An RGB picture drawn with flat shapes and gradients, for the demo businesses' photos. Shapes
// are clipped to the canvas; curved edges are softened over one pixel.
class Canvas {
 public:
  Canvas(int width, int height, Colour background);

  int width() const { return width_; }
  int height() const { return height_; }
  // Rows top to bottom, three bytes a pixel.
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  // A band across the whole width from `top` to `bottom`, `from` at the top and `to` below.
  void vertical_gradient(double top, double bottom, Colour from, Colour to);
  void rectangle(double left, double top, double right, double bottom, Colour colour);
  // A box whose corners are rounded by `radius`.
  void rounded_rectangle(double left, double top, double right, double bottom, double radius,
                         Colour colour);
  void ellipse(Point centre, double radius_x, double radius_y, Colour colour);
  void circle(Point centre, double radius, Colour colour) {
    ellipse(centre, radius, radius, colour);
  }
  // A filled polygon (even-odd rule).
  void polygon(std::span<const Point> corners, Colour colour);

 private:
  // Lays `colour` over the pixel with `coverage` from 0 to 1.
  void blend(int x, int y, Colour colour, double coverage);

  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace zavo::demo
