/*
 * Checks stage codes against kLeadStages and finds their labels by position.
 */
#include "areas/quen/lead_stages.h"

#include <algorithm>

namespace zavo::areas::quen {

bool is_lead_stage(std::string_view stage) {
  return std::find(kLeadStages.begin(), kLeadStages.end(), stage) != kLeadStages.end();
}

std::string_view lead_stage_label(std::string_view stage) {
  // Labels pair with kLeadStages by index, so a stage added or moved there needs the same change
  // here.
  static constexpr std::array<std::string_view, kLeadStages.size()> kLabels = {
      "New", "Contacted", "Interested", "Booked", "Won", "Lost"};
  const auto found = std::find(kLeadStages.begin(), kLeadStages.end(), stage);
  return found == kLeadStages.end() ? stage : kLabels[found - kLeadStages.begin()];
}

}  // namespace zavo::areas::quen
