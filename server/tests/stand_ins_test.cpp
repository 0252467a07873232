#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/api_server.h"

namespace zavo::testing {
namespace {

// The service names that start a row of the README's table of outside services.
std::set<std::string> services_in_readme() {
  std::ifstream file(ZAVO_SERVER_README);
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const auto table = readme.find("## Outside services and their stand-ins");
  std::set<std::string> rows;
  // A missing heading yields an empty text and so an empty set, which the test reports as a
  // missing table.
  std::istringstream lines(readme.substr(table == std::string::npos ? readme.size() : table));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("| ") && !line.starts_with("| Service ")) {
      // For "| Stripe | x |" the next " |" is at 8, so six characters from 2 give "Stripe".
      rows.insert(line.substr(2, line.find(" |", 2) - 2));
    }
  }
  return rows;
}

TEST(StandIns, EachIsNamedOnceAndListedInTheReadme) {
  const auto rows = services_in_readme();
  ASSERT_FALSE(rows.empty()) << "the README has no table of outside services";
  std::set<std::string_view> seen;
  for (const auto& stand_in : app::stand_ins()) {
    EXPECT_TRUE(seen.insert(stand_in.service).second) << stand_in.service << " twice";
    const bool listed = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
      return row.starts_with(stand_in.service);
    });
    EXPECT_TRUE(listed) << stand_in.service << " is not in the README's table";
  }
}

}  // namespace
}  // namespace zavo::testing
