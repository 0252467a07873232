#pragma once

#include "areas/approved_action.h"

namespace zavo::areas::office {

// "start_tesh_mission", "the office work Winter newsletter": a piece of office work the team asks
// to start. It runs inside ZAVO ONE only.
ApprovedAction mission_start_action();

}  // namespace zavo::areas::office
