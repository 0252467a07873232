/*
 * Holds the declared actions in one list and finds them by a scan on kind, for live runs and log
 * sentences alike.
 */
#include "areas/approved_action.h"

#include <algorithm>

namespace zavo::areas {

ApprovedActions::ApprovedActions(std::vector<ApprovedAction> actions)
    : actions_(std::move(actions)) {}

const ApprovedAction* ApprovedActions::find(std::string_view kind) const {
  const auto found =
      std::find_if(actions_.begin(), actions_.end(),
                   [kind](const ApprovedAction& action) { return action.kind == kind; });
  // Points into this object's own list, so it must not outlive the object.
  return found == actions_.end() ? nullptr : &*found;
}

std::string ApprovedActions::subject(const nlohmann::json& action) const {
  const nlohmann::json kind = action.value("kind", nlohmann::json());
  const ApprovedAction* found =
      kind.is_string() ? find(kind.get_ref<const std::string&>()) : nullptr;
  return found == nullptr ? "an action" : found->subject(action);
}

}  // namespace zavo::areas
