/*
 * Checks a stage name against kLeadStages by exact match, so case counts.
 */
#include "areas/quen/lead_stages.h"

#include <algorithm>

namespace zavo::areas::quen {

bool is_lead_stage(std::string_view stage) {
  return std::find(kLeadStages.begin(), kLeadStages.end(), stage) != kLeadStages.end();
}

}  // namespace zavo::areas::quen
