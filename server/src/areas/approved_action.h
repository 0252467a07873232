#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace zavo::areas {

// An action an approval can ask for that the area declaring it runs live, once the approval is
// given and the business's policy lets that kind go live. Approvals finds it by its kind, so it
// runs every area's actions without knowing any of those areas.
struct ApprovedAction {
  std::string_view kind;  // the "kind" of the approval's action, e.g. "start_quen_campaign"
  void (*run_live)(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& action);
};

// The actions the areas run live, looked up by kind.
class ApprovedActions {
 public:
  ApprovedActions() = default;
  explicit ApprovedActions(std::vector<ApprovedAction> actions);

  // The action of that kind, or nothing when no area runs it live.
  const ApprovedAction* find(std::string_view kind) const;

 private:
  std::vector<ApprovedAction> actions_;
};

}  // namespace zavo::areas
