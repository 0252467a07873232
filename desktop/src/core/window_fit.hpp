#pragma once

#include <optional>

namespace zavo::core {

// A size in logical points.
struct Size {
  double width = 0;
  double height = 0;

  bool operator==(const Size&) const = default;
};

inline constexpr double WINDOW_SCREEN_SHARE = 0.94;
inline constexpr Size WINDOW_MIN_SIZE{380, 600};

// The main window's size after fitting it into 94 % of the monitor's work area, never below
// the window's minimum. Nothing when the size stays as it is: then the window keeps its size
// and position; otherwise the caller sets the new size and centres the window.
[[nodiscard]] std::optional<Size> fit_to_work_area(Size work_area, Size current);

}  // namespace zavo::core
