/*
 * Keeps a count per business and a total, which rise together in `admit` and fall together in
 * `release`, so each admitted piece of work needs exactly one release.
 */
#include "jobs/job_admission.h"

namespace zavo::jobs {

std::optional<Refusal> JobAdmission::admit(const std::string& organization_id) {
  // This adds a zero entry for a new business; a refusal erases it again, so idle businesses take
  // no space.
  auto& for_business = going_by_business_[organization_id];
  if (for_business >= per_business_) {
    if (for_business == 0) {
      going_by_business_.erase(organization_id);
    }
    return Refusal{429, "This business already has " + std::to_string(per_business_) +
                            " pieces of work going. Try again when one finishes."};
  }
  if (going_ >= in_all_) {
    if (for_business == 0) {
      going_by_business_.erase(organization_id);
    }
    return Refusal{503, "ZAVO ONE is busy with other work. Try again in a minute."};
  }
  ++for_business;
  ++going_;
  return std::nullopt;
}

void JobAdmission::release(const std::string& organization_id) {
  const auto found = going_by_business_.find(organization_id);
  // Nothing counted for this business: `going_` stays untouched too.
  if (found == going_by_business_.end()) {
    return;
  }
  --going_;
  if (--found->second == 0) {
    going_by_business_.erase(found);
  }
}

}  // namespace zavo::jobs
