/*
 * Keeps a fixed table of font families and finds them by name. Families with the same weights
 * share one list, which their entries only view. Table and lists have static storage, so the spans
 * and pointers handed out stay valid.
 */
#include "settings/design_fonts.h"

#include <array>

namespace zavo::settings {
namespace {

constexpr std::array kRegularToBold{400, 500, 600, 700};
constexpr std::array kThinToBlack{100, 200, 300, 400, 500, 600, 700, 800, 900};
constexpr std::array kRegularToBlack{400, 500, 600, 700, 800, 900};
constexpr std::array kRegularOnly{400};
constexpr std::array kLightToBold{300, 400, 500, 600, 700};

// The 8 must follow the list: extra entries do not compile, missing ones become blank families.
constexpr std::array<DesignFont, 8> kFonts{{
    {"Instrument Sans", "instrument-sans", kRegularToBold},
    {"Fraunces", "fraunces", kThinToBlack},
    {"Playfair Display", "playfair-display", kRegularToBlack},
    {"DM Serif Display", "dm-serif-display", kRegularOnly},
    {"Cormorant Garamond", "cormorant-garamond", kLightToBold},
    {"Gelasio", "gelasio", kRegularToBold},
    {"Montserrat", "montserrat", kThinToBlack},
    {"Poppins", "poppins", kThinToBlack},
}};

}  // namespace

std::span<const DesignFont> design_fonts() { return kFonts; }

// The match is exact, including case: "Poppins" is found, "poppins" gives nullptr.
const DesignFont* find_design_font(std::string_view family) {
  for (const auto& font : kFonts) {
    if (font.family == family) return &font;
  }
  return nullptr;
}

}  // namespace zavo::settings
