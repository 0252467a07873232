#include "areas/approved_action.h"

#include <algorithm>

namespace zavo::areas {

ApprovedActions::ApprovedActions(std::vector<ApprovedAction> actions)
    : actions_(std::move(actions)) {}

const ApprovedAction* ApprovedActions::find(std::string_view kind) const {
  const auto found =
      std::find_if(actions_.begin(), actions_.end(),
                   [kind](const ApprovedAction& action) { return action.kind == kind; });
  return found == actions_.end() ? nullptr : &*found;
}

}  // namespace zavo::areas
