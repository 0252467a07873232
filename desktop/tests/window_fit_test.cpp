/*
 * Runs fit_to_work_area over a table of work areas and window sizes and compares the size it
 * proposes. An empty result means the window keeps its size, so the test first checks that both
 * sides agree on having one and then compares width and height.
 */
#include "core/window_fit.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace zavo::core {
namespace {

struct FitCase {
  const char* name;
  Size work_area;
  Size current;
  std::optional<Size> fitted;
};

void PrintTo(const FitCase& c, std::ostream* out) {
  *out << c.name;
}

class WindowFit : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, ShrinksToTheScreenShareAndNeverBelowTheMinimum) {
  const FitCase& c = GetParam();
  const std::optional<Size> fitted = fit_to_work_area(c.work_area, c.current);
  // Fatal on purpose: the comparisons below dereference both optionals.
  ASSERT_EQ(fitted.has_value(), c.fitted.has_value());
  if (fitted) {
    EXPECT_DOUBLE_EQ(fitted->width, c.fitted->width);
    EXPECT_DOUBLE_EQ(fitted->height, c.fitted->height);
  }
}

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// On the laptop row 94 % of 1440 x 900 gives 1353.6 x 846. With a NaN width limit, 200 still rises
// to the minimum of 380.
INSTANTIATE_TEST_SUITE_P(
    Table, WindowFit,
    testing::Values(
        FitCase{"laptop", {1440, 900}, {1360, 860}, Size{1353.6, 846}},
        FitCase{"large_screen_keeps_size_and_position", {2560, 1400}, {1360, 860}, std::nullopt},
        FitCase{"only_height_too_large", {2560, 800}, {1360, 860}, Size{1360, 752}},
        FitCase{"tiny_screen_gets_the_minimum", {300, 500}, {1360, 860}, Size{380, 600}},
        FitCase{"no_work_area", {0, 0}, {1360, 860}, Size{380, 600}},
        FitCase{"window_below_minimum_grows", {2560, 1400}, {200, 300}, Size{380, 600}},
        FitCase{"limit_not_a_number_keeps_size",
                {NOT_A_NUMBER, NOT_A_NUMBER},
                {1360, 860},
                std::nullopt},
        FitCase{
            "limit_not_a_number_still_floored", {NOT_A_NUMBER, 900}, {200, 860}, Size{380, 846}}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zavo::core
