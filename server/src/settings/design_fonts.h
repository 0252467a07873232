#pragma once

#include <span>
#include <string_view>

namespace zavo::settings {

// A type family that designs may be set in, and the weights this server carries for it.
struct DesignFont {
  std::string_view family;
  // The folder of the family's font package (woff2 files, Latin and Latin Extended).
  std::string_view package;
  std::span<const int> weights;
};

// The families a brand kit may choose from, in the order the console lists them.
std::span<const DesignFont> design_fonts();

// The family of that name, or nullptr.
const DesignFont* find_design_font(std::string_view family);

}  // namespace zavo::settings
