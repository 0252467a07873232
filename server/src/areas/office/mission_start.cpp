/*
 * Pairs the action kind with the function that words its subject from the action's mission title.
 */
#include "areas/office/mission_start.h"

namespace zavo::areas::office {
namespace {

std::string mission_subject(const nlohmann::json& action) {
  return "the office work " + action.value("mission_title", "");
}

}  // namespace

ApprovedAction mission_start_action() {
  return {"start_tesh_mission", mission_subject};
}

}  // namespace zavo::areas::office
