#include "core/graphics_device.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A made-up /dev/dri holding the named entries.
class DriFolder {
 public:
  explicit DriFolder(const std::vector<std::string>& entries)
      : path_(fs::temp_directory_path() /
              ("zavo-dri-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::create_directories(path_);
    for (const auto& entry : entries) {
      std::ofstream(path_ / entry).put('\0');
    }
  }
  ~DriFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(GraphicsDevice, ARenderNodeMeansAGpuDraws) {
  EXPECT_TRUE(zavo::core::has_gpu_render_node(DriFolder({"card0", "renderD128"}).path()));
}

TEST(GraphicsDevice, NoRenderNodeMeansTheCpuDraws) {
  // A display-only card (no render node), an empty folder, and no folder at all (a container,
  // a virtual display).
  EXPECT_FALSE(zavo::core::has_gpu_render_node(DriFolder({"card0", "by-path"}).path()));
  EXPECT_FALSE(zavo::core::has_gpu_render_node(DriFolder({}).path()));
  EXPECT_FALSE(zavo::core::has_gpu_render_node("/nonexistent/dri"));
}

}  // namespace
