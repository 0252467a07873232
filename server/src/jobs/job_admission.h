#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zavo::jobs {

// Why new work was not taken, and the HTTP status that says so.
struct Refusal {
  int status = 0;
  std::string sentence;
};

// Counts the work going on for each business and in all, and refuses what would pass either
// limit. Not safe across threads by itself: the runner holds its lock around it.
class JobAdmission {
 public:
  JobAdmission(std::size_t per_business, std::size_t in_all)
      : per_business_(per_business), in_all_(in_all) {}

  // Counts the new work in, or says why not.
  std::optional<Refusal> admit(const std::string& organization_id);
  void release(const std::string& organization_id);

 private:
  std::size_t per_business_;
  std::size_t in_all_;
  std::size_t going_ = 0;
  std::unordered_map<std::string, std::size_t> going_by_business_;
};

}  // namespace zavo::jobs
