#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace zavo::areas {

// An action an approval can ask for, declared by the area that asks for it. Approvals finds it by
// its kind, so it names and runs every area's actions without knowing any of those areas.
struct ApprovedAction {
  std::string_view kind;  // the "kind" of the approval's action, e.g. "start_quen_campaign"
  // What the action is called in the log's sentences, e.g. "the sales call campaign Winter".
  std::string (*subject)(const nlohmann::json& action);
  // Runs it live once it is approved and the business's policy lets that kind go live. Empty for
  // an action that only ever runs inside ZAVO ONE.
  void (*run_live)(store::Connection& db, std::string_view organization_id,
                   const nlohmann::json& action) = nullptr;
};

// The actions the areas declare, looked up by kind.
class ApprovedActions {
 public:
  ApprovedActions() = default;
  explicit ApprovedActions(std::vector<ApprovedAction> actions);

  // The action of that kind, or nothing when no area declares it.
  const ApprovedAction* find(std::string_view kind) const;

  // What an approval's action is called: its area's name for it, or "an action" for a kind no
  // area declares.
  std::string subject(const nlohmann::json& action) const;

 private:
  std::vector<ApprovedAction> actions_;
};

}  // namespace zavo::areas
