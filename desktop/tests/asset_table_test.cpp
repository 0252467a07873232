// The generated asset table: sorted, every entry decompresses to the file's bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/asset_table.hpp"

namespace zavo::assets {
namespace {

namespace fs = std::filesystem;

// Finding each file proves that none is missing; the equal counts at the end prove that the table
// holds nothing more.
TEST(AssetTable, HoldsEveryFileOfTheDistSortedAndRoundTrips) {
  const fs::path dist = FIXTURE_DIST;
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    ++files;
    // A file icons/icon.svg under dist gets the key "/icons/icon.svg"; generic_string() keeps
    // forward slashes on every platform.
    const std::string key = "/" + fs::relative(item.path(), dist).generic_string();
    const Asset* a = embedded_assets().find(key);
    ASSERT_NE(a, nullptr) << key;
    std::ifstream in(item.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    auto bytes = decompress(*a);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, ss.str()) << key;
  }
  EXPECT_EQ(embedded_assets().size(), files);
  const auto entries = embedded_assets().entries();
  // Strictly less, so a duplicate key fails as well as a wrong order.
  for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key);
  EXPECT_EQ(embedded_assets().find("/nope"), nullptr);
  EXPECT_EQ(embedded_assets().find("index.html"), nullptr);  // exact keys only
}

TEST(AssetTable, WindowIconIsAPng) {
  // The eight-byte PNG signature; the hex escape ends at "P", which is no hex digit.
  EXPECT_EQ(window_icon_png().substr(0, 8), std::string_view("\x89PNG\r\n\x1A\n", 8));
}

}  // namespace
}  // namespace zavo::assets
