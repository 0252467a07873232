/*
 * Draws seven brand photos out of flat shapes and gradients, one function each. Each function
 * takes a fresh canvas from blank, paints from back to front and returns the canvas by value, so
 * the order of the calls decides what hides what. person, hard_hat and pot_plant draw the
 * recurring figures at the coordinates they are given. Positions are pixels with y growing
 * downwards, written for 640 by 400, so a change of kPhotoWidth or kPhotoHeight would not rescale
 * the scenes. With no clock or random input, a photo comes out the same each time.
 */
#include "demo/demo_photos.h"

#include <array>

namespace zavo::demo {
namespace {

// The casts keep the low eight bits of each shift, so 0x0F3D3E gives 0x0F, 0x3D and 0x3E. Bits
// above the 24th are dropped.
constexpr Colour hex(std::uint32_t rgb) {
  return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
          static_cast<std::uint8_t>(rgb)};
}

// Harbourside's colours.
constexpr Colour kHarbourTeal = hex(0x0F3D3E);
// This and the teal above repeat kGold and kTeal in demo_designs.cpp, so a change of brand colour
// has to be made in both places.
constexpr Colour kHarbourAmber = hex(0xF2B134);
// Rimu Street Physio's colours.
constexpr Colour kRimuGreen = hex(0x2F5D50);
constexpr Colour kRimuCoral = hex(0xE07A5F);

// team_on_site indexes this directly with its three places, so the list must not become shorter
// than that; physio_team wraps round with a modulo.
constexpr std::array kSkin{hex(0xE2B48C), hex(0x8D5A3B), hex(0xC68E65), hex(0xF0C9A4)};

Canvas blank(Colour background) {
  return Canvas(kPhotoWidth, kPhotoHeight, background);
}

// A person from the waist up, facing the camera, centred on `x` with the head at `head_y`.
void person(Canvas& canvas, double x, double head_y, Colour skin, Colour shirt, Colour hair) {
  // Apart from the head and hair, the figure hangs from this line. The chin is at head_y + 32, 10
  // above the shoulders, and the neck rectangle starting at shoulders - 12 closes that gap.
  const double shoulders = head_y + 42;
  canvas.rounded_rectangle(x - 62, shoulders + 8, x - 40, shoulders + 120, 10, shirt);
  canvas.rounded_rectangle(x + 40, shoulders + 8, x + 62, shoulders + 120, 10, shirt);
  canvas.circle({x - 51, shoulders + 124}, 11, skin);
  canvas.circle({x + 51, shoulders + 124}, 11, skin);
  // The torso comes after the arms and covers the inner 6 pixels of each sleeve, which hides the
  // join. It ends at head_y + 192, and the callers start the legs at head + 190 so that no gap
  // shows.
  canvas.rounded_rectangle(x - 46, shoulders, x + 46, shoulders + 150, 24, shirt);
  canvas.rectangle(x - 9, shoulders - 12, x + 9, shoulders + 6, skin);
  canvas.polygon(
      std::array{Point{x - 14, shoulders}, Point{x + 14, shoulders}, Point{x, shoulders + 18}},
      skin);
  // Hair goes on before the face. The face then hides the lower part of it and leaves a thin rim,
  // 2 pixels high at the top.
  canvas.ellipse({x, head_y - 12}, 31, 22, hair);
  canvas.ellipse({x, head_y}, 28, 32, skin);
}

// Takes the same x and head_y as person and must be called after it, or the hair and face would
// cover the shell. The brim overlaps the shell by 4 pixels, so the two read as one hat.
void hard_hat(Canvas& canvas, double x, double head_y, Colour colour) {
  canvas.rounded_rectangle(x - 31, head_y - 44, x + 31, head_y - 12, 26, colour);
  canvas.rounded_rectangle(x - 40, head_y - 16, x + 40, head_y - 8, 4, colour);
}

// A leafy plant in a pot standing on `floor`.
void pot_plant(Canvas& canvas, double x, double floor, Colour pot) {
  // The y in floor is the base of the pot, and the plant rises 148 pixels above it. The leaves go
  // first and the pot last, so that its rim, at floor - 56, covers the leaf that hangs down to
  // floor - 48.
  const Colour leaf = hex(0x4E7D4A);
  const Colour light_leaf = hex(0x6E9E5E);
  canvas.ellipse({x - 22, floor - 90}, 20, 34, leaf);
  canvas.ellipse({x + 24, floor - 86}, 20, 32, light_leaf);
  canvas.ellipse({x, floor - 108}, 22, 40, light_leaf);
  canvas.ellipse({x + 6, floor - 70}, 26, 22, leaf);
  canvas.polygon(std::array{Point{x - 30, floor - 56}, Point{x + 30, floor - 56},
                            Point{x + 22, floor}, Point{x - 22, floor}},
                 pot);
}

}  // namespace

Canvas van_at_the_depot() {
  auto canvas = blank(hex(0xEAF2F2));
  canvas.vertical_gradient(0, 250, hex(0x9CC5DA), hex(0xE6F0F1));
  canvas.ellipse({120, 270}, 260, 70, hex(0x8FAF97));
  canvas.ellipse({520, 280}, 300, 80, hex(0x7A9E86));
  // The depot and its roller door.
  canvas.rectangle(330, 120, 630, 300, hex(0xD9D4CC));
  canvas.polygon(std::array{Point{316, 124}, Point{480, 78}, Point{644, 124}}, hex(0x6D7B80));
  canvas.rectangle(380, 170, 580, 300, hex(0x9AA5A8));
  for (int y = 176; y < 300; y += 12) {
    canvas.rectangle(380, y, 580, y + 3, hex(0x87939A));
  }
  canvas.rectangle(360, 136, 600, 158, kHarbourTeal);
  canvas.vertical_gradient(290, 400, hex(0x6E6E6A), hex(0x4A4A47));
  // The last dash starts at 620 and ends at 680, past the right edge at 640, so Canvas has to
  // accept shapes that run off it.
  for (int x = 20; x < 640; x += 120) {
    canvas.rectangle(x, 360, x + 60, 366, hex(0xD8D2B8));
  }
  // The van, nose to the right.
  canvas.ellipse({260, 348}, 215, 14, hex(0x3A3A38));
  canvas.rounded_rectangle(50, 160, 400, 330, 20, hex(0xF4F5F2));
  canvas.rounded_rectangle(360, 214, 470, 330, 18, hex(0xF4F5F2));
  canvas.polygon(std::array{Point{372, 172}, Point{398, 172}, Point{452, 226}, Point{372, 226}},
                 hex(0x2D4755));
  canvas.rounded_rectangle(300, 178, 362, 226, 6, hex(0x2D4755));
  canvas.rectangle(50, 262, 470, 282, kHarbourTeal);
  canvas.rectangle(50, 282, 470, 290, kHarbourAmber);
  canvas.circle({150, 212}, 30, kHarbourTeal);
  canvas.circle({150, 220}, 12, kHarbourAmber);
  canvas.polygon(std::array{Point{139, 214}, Point{150, 194}, Point{161, 214}}, kHarbourAmber);
  canvas.rectangle(196, 200, 280, 210, kHarbourTeal);
  canvas.rectangle(196, 218, 258, 224, hex(0x5E7F80));
  canvas.rounded_rectangle(456, 300, 478, 316, 4, hex(0xF6E7A8));
  // The wheels come last: their centres lie on the van's lower edge at 330, so the upper half of
  // each tyre must cover the bodywork.
  for (const double x : {130.0, 380.0}) {
    canvas.circle({x, 330}, 32, hex(0x1F1F1F));
    canvas.circle({x, 330}, 14, hex(0xB8BCBD));
  }
  return canvas;
}

Canvas tools_on_the_bench() {
  auto canvas = blank(hex(0xE8E2D6));
  canvas.vertical_gradient(0, 230, hex(0xEDE7DB), hex(0xD8CFBF));
  // Pegboard with its holes.
  canvas.rounded_rectangle(40, 24, 600, 206, 8, hex(0xCDBFA5));
  for (int y = 40; y < 200; y += 28) {
    for (int x = 56; x < 590; x += 28) {
      // The casts are needed because braces allow no narrowing from an int variable to a double.
      canvas.circle({static_cast<double>(x), static_cast<double>(y)}, 3, hex(0xAE9F84));
    }
  }
  // A pipe wrench, a hammer, spanners and pliers hung up.
  canvas.rounded_rectangle(100, 70, 118, 190, 6, hex(0xC0392B));
  canvas.rounded_rectangle(88, 46, 134, 62, 4, hex(0x7F8C8D));
  canvas.rounded_rectangle(96, 60, 122, 80, 3, hex(0x95A5A6));
  canvas.rounded_rectangle(196, 70, 208, 192, 5, hex(0xB07A48));
  canvas.rounded_rectangle(172, 54, 236, 76, 5, hex(0x4A4F52));
  double spanner_x = 280;
  for (const double length : {130.0, 112.0, 96.0, 82.0}) {
    canvas.rounded_rectangle(spanner_x, 60, spanner_x + 12, 60 + length, 6, hex(0xA7B1B5));
    canvas.circle({spanner_x + 6, 60}, 13, hex(0xA7B1B5));
    // Uses the pegboard's own colour to make a hole in the spanner head, so it has to change with
    // the board.
    canvas.circle({spanner_x + 6, 56}, 6, hex(0xCDBFA5));
    spanner_x += 42;
  }
  canvas.polygon(std::array{Point{470, 60}, Point{482, 60}, Point{472, 186}, Point{458, 186}},
                 hex(0x2E86C1));
  canvas.polygon(std::array{Point{494, 60}, Point{506, 60}, Point{520, 186}, Point{506, 186}},
                 hex(0x2E86C1));
  canvas.circle({488, 64}, 12, hex(0x7F8C8D));
  // The bench, copper pipe and the toolbox.
  canvas.vertical_gradient(230, 400, hex(0xB07E57), hex(0x86583A));
  for (const int y : {262, 301, 347, 382}) {
    canvas.rectangle(0, y, 640, y + 2, hex(0x7C5034));
  }
  double pipe_y = 276;
  for (const double right : {420.0, 380.0, 400.0}) {
    canvas.rounded_rectangle(48, pipe_y, right, pipe_y + 16, 8, hex(0xC8773D));
    canvas.rectangle(56, pipe_y + 3, right - 8, pipe_y + 6, hex(0xE9A66B));
    pipe_y += 24;
  }
  canvas.rounded_rectangle(40, 260, 70, 346, 6, hex(0xB9692F));
  canvas.rounded_rectangle(452, 246, 612, 346, 10, kHarbourAmber);
  canvas.rectangle(452, 270, 612, 276, hex(0xC98F22));
  canvas.rounded_rectangle(506, 230, 558, 246, 6, hex(0x3C3C3C));
  canvas.rounded_rectangle(520, 236, 544, 246, 3, kHarbourAmber);
  canvas.rectangle(520, 290, 544, 300, kHarbourTeal);
  return canvas;
}

Canvas team_on_site() {
  auto canvas = blank(hex(0xE6E1D3));
  // Weatherboards, a window and the lawn.
  for (int y = 0; y < 300; y += 18) {
    canvas.rectangle(0, y + 15, 640, y + 18, hex(0xD0C9B8));
  }
  canvas.rectangle(440, 40, 600, 170, hex(0xFFFFFF));
  canvas.rectangle(450, 50, 590, 160, hex(0xA9CADB));
  canvas.rectangle(517, 50, 523, 160, hex(0xFFFFFF));
  canvas.vertical_gradient(300, 400, hex(0x8DB36B), hex(0x6A924E));
  const std::array<double, 3> places{170, 320, 470};
  for (std::size_t i = 0; i < places.size(); ++i) {
    const double x = places[i];
    const double head = 150 + (i == 1 ? -8 : 0);
    person(canvas, x, head, kSkin[i], kHarbourTeal, hex(0x2B2118));
    hard_hat(canvas, x, head, kHarbourAmber);
    canvas.circle({x + 22, head + 72}, 7, kHarbourAmber);
    canvas.rectangle(x - 40, head + 190, x + 40, 400, hex(0x2C3E50));
  }
  return canvas;
}

Canvas kitchen_install() {
  auto canvas = blank(hex(0xF1EEE8));
  // Splashback tiles in a running bond.
  canvas.rectangle(0, 150, 640, 246, hex(0xFBFAF7));
  // Five rows of 20 reach y 250, and the bench drawn later from 246 covers the surplus. Odd rows
  // start at 20, half of a 40-pixel tile, which gives the staggered joints.
  for (int row = 0; row < 5; ++row) {
    const double y = 150 + row * 20;
    canvas.rectangle(0, y, 640, y + 2, hex(0xDDD8CF));
    for (double x = row % 2 == 0 ? 0 : 20; x < 640; x += 40) {
      canvas.rectangle(x, y, x + 2, y + 20, hex(0xDDD8CF));
    }
  }
  // The window over the sink, upper cupboards and pendant lights.
  canvas.rectangle(226, 26, 414, 142, hex(0xFFFFFF));
  canvas.rectangle(236, 36, 404, 132, hex(0xBFDCEA));
  canvas.rounded_rectangle(236, 104, 404, 140, 18, hex(0x9FC39A));
  canvas.rectangle(236, 132, 404, 134, hex(0xFFFFFF));
  canvas.rectangle(317, 36, 323, 132, hex(0xFFFFFF));
  canvas.rectangle(20, 20, 200, 126, hex(0x3F6E73));
  canvas.rectangle(440, 20, 620, 126, hex(0x3F6E73));
  canvas.rectangle(108, 20, 112, 126, hex(0x335C60));
  canvas.rectangle(528, 20, 532, 126, hex(0x335C60));
  for (const double x : {150.0, 490.0}) {
    canvas.rectangle(x - 1, 0, x + 1, 150, hex(0x333333));
  }
  // Bench, sink and tap, cupboards below.
  canvas.rectangle(0, 246, 640, 264, hex(0x3B3B3B));
  canvas.rectangle(0, 264, 640, 400, hex(0x3F6E73));
  for (double x = 0; x < 640; x += 128) {
    canvas.rectangle(x, 264, x + 4, 400, hex(0x335C60));
    canvas.rounded_rectangle(x + 54, 284, x + 78, 290, 3, hex(0xC9CED1));
  }
  canvas.rectangle(258, 246, 382, 252, hex(0x1E1E1E));
  canvas.rounded_rectangle(314, 190, 324, 248, 4, hex(0xAEB6BA));
  canvas.rounded_rectangle(290, 186, 324, 198, 5, hex(0xAEB6BA));
  // Pendant shades last, so they hang in front of the cupboards.
  for (const double x : {150.0, 490.0}) {
    canvas.polygon(
        std::array{Point{x - 10, 140}, Point{x + 10, 140}, Point{x + 28, 172}, Point{x - 28, 172}},
        kHarbourTeal);
    canvas.ellipse({x, 174}, 18, 5, kHarbourAmber);
  }
  // The floor here is the bench top at 246. The plant reaches up to 98, in front of the upper
  // cupboard that ends at 126, so it has to be drawn after that cupboard.
  pot_plant(canvas, 560, 246, kHarbourAmber);
  return canvas;
}

Canvas treatment_room() {
  auto canvas = blank(hex(0xEEF3EF));
  canvas.vertical_gradient(0, 290, hex(0xF1F5F1), hex(0xDFE8E1));
  canvas.vertical_gradient(290, 400, hex(0xCDB99C), hex(0xB49E80));
  for (int y = 306; y < 400; y += 22) {
    canvas.rectangle(0, y, 640, y + 2, hex(0xA88F70));
  }
  // Window light on the left, a spine chart on the wall.
  canvas.rectangle(36, 40, 204, 212, hex(0xFFFFFF));
  canvas.rectangle(46, 50, 194, 202, hex(0xCFE6EF));
  canvas.rectangle(117, 50, 123, 202, hex(0xFFFFFF));
  canvas.rectangle(300, 50, 420, 180, hex(0xFFFFFF));
  for (int i = 0; i < 9; ++i) {
    canvas.rounded_rectangle(349, 62 + i * 12, 371, 71 + i * 12, 4, kRimuCoral);
  }
  canvas.ellipse({360, 172}, 20, 8, hex(0xC9D8CF));
  // The treatment table with its pillow.
  canvas.rectangle(252, 250, 264, 332, hex(0x9AA5A8));
  canvas.rectangle(518, 250, 530, 332, hex(0x9AA5A8));
  canvas.rectangle(252, 300, 530, 306, hex(0x9AA5A8));
  canvas.rounded_rectangle(216, 218, 566, 252, 10, kRimuGreen);
  canvas.rounded_rectangle(470, 200, 548, 222, 10, hex(0xFBFBF8));
  canvas.rounded_rectangle(240, 210, 400, 220, 4, hex(0xF6F1E7));
  pot_plant(canvas, 596, 330, kRimuCoral);
  return canvas;
}

Canvas physio_team() {
  auto canvas = blank(hex(0xF6F1E7));
  canvas.vertical_gradient(0, 400, hex(0xF6F1E7), hex(0xE7DDCB));
  // The sign behind them.
  canvas.circle({320, 96}, 72, kRimuGreen);
  canvas.ellipse({320, 92}, 30, 50, kRimuCoral);
  canvas.rectangle(318, 52, 322, 138, kRimuGreen);
  pot_plant(canvas, 70, 400, kRimuCoral);
  pot_plant(canvas, 580, 400, kRimuCoral);
  // The figures stand 120 apart but are 124 wide with their arms, so neighbours overlap by 4
  // pixels and the one on the right is in front.
  const std::array<double, 3> places{200, 320, 440};
  const std::array hair{hex(0x1B1B1B), hex(0x6B4226), hex(0xC9A66B)};
  for (std::size_t i = 0; i < places.size(); ++i) {
    const double head = 176 + (i == 1 ? -10 : 0);
    // Skips the first tone: with three people the indexes are 1, 2 and 3. hair has one entry per
    // place and must grow with places.
    person(canvas, places[i], head, kSkin[(i + 1) % kSkin.size()], kRimuGreen, hair[i]);
    canvas.rectangle(places[i] - 18, head + 60, places[i] + 18, head + 66, kRimuCoral);
    canvas.rectangle(places[i] - 40, head + 190, places[i] + 40, 400, hex(0x33383D));
  }
  return canvas;
}

Canvas pilates_studio() {
  auto canvas = blank(hex(0xF3EFE8));
  canvas.vertical_gradient(0, 250, hex(0xF6F3EE), hex(0xE9E2D6));
  canvas.vertical_gradient(250, 400, hex(0xD8C3A0), hex(0xBFA47E));
  // Each board line runs from x at the bottom edge to a point at y 250 that is 0.35 as far from
  // the centre, 320: x = -200 lands on 138. The loop starts and ends outside the picture so that
  // lines also reach the far part of the floor towards the sides.
  for (int x = -200; x < 840; x += 70) {
    canvas.polygon(
        std::array{Point{x + 0.0, 400}, Point{x + 3.0, 400}, Point{320 + (x - 320) * 0.35 + 3, 250},
                   Point{320 + (x - 320) * 0.35, 250}},
        hex(0xB89C76));
  }
  // The mirror wall and a rail.
  canvas.rectangle(60, 40, 580, 220, hex(0xD6E2E4));
  canvas.rectangle(60, 40, 580, 46, hex(0xFFFFFF));
  canvas.rectangle(40, 150, 600, 156, hex(0x9AA5A8));
  // Mats in perspective, balls in front.
  const std::array mats{kRimuGreen, hex(0x7A9E86), kRimuCoral};
  for (std::size_t i = 0; i < mats.size(); ++i) {
    const double x = 120 + 150.0 * static_cast<double>(i);
    canvas.polygon(
        std::array{Point{x + 10, 270}, Point{x + 90, 270}, Point{x + 110, 330}, Point{x - 10, 330}},
        mats[i]);
  }
  const std::array balls{kRimuCoral, kRimuGreen, hex(0xD9B26F)};
  const std::array<double, 3> ball_x{110, 340, 540};
  for (std::size_t i = 0; i < balls.size(); ++i) {
    // The shadow goes down before the ball, centred at 384, where the ball meets the floor (336 +
    // 48).
    canvas.ellipse({ball_x[i], 384}, 50, 8, hex(0xA98C66));
    canvas.circle({ball_x[i], 336}, 48, balls[i]);
    canvas.ellipse({ball_x[i] - 16, 318}, 14, 10, mix(balls[i], hex(0xFFFFFF), 0.35));
  }
  return canvas;
}

}  // namespace zavo::demo
