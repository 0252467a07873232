#pragma once

#include <array>
#include <string_view>

namespace zavo::areas::quen {

// The stages a lead moves through, in order.
inline constexpr std::array<std::string_view, 6> kLeadStages = {"new",    "contacted", "interested",
                                                                "booked", "won",       "lost"};

bool is_lead_stage(std::string_view stage);

// How people read a stage: "Contacted" for "contacted"; an unknown code as itself.
std::string_view lead_stage_label(std::string_view stage);

}  // namespace zavo::areas::quen
