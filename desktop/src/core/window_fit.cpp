#include "core/window_fit.hpp"

#include <cmath>

namespace zavo::core {

namespace {

// fmin and fmax pass over a NaN, so a limit that is not a number leaves the size alone and the
// floor still applies.
double fit_dimension(double current, double limit, double floor) {
  return std::fmax(std::fmin(current, limit), floor);
}

}  // namespace

std::optional<Size> fit_to_work_area(Size work_area, Size current) {
  const Size fitted{
      fit_dimension(current.width, work_area.width * WINDOW_SCREEN_SHARE, WINDOW_MIN_SIZE.width),
      fit_dimension(current.height, work_area.height * WINDOW_SCREEN_SHARE,
                    WINDOW_MIN_SIZE.height)};
  if (fitted == current) {
    return std::nullopt;
  }
  return fitted;
}

}  // namespace zavo::core
