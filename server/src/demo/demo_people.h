#pragma once

#include <string_view>

namespace zavo::demo {

// The demo businesses and people, with fixed ids so that tests and screenshots can name them.
inline constexpr std::string_view kHarbourside = "org_harbourside";
inline constexpr std::string_view kRimuPhysio = "org_rimu_physio";

struct DemoPerson {
  std::string_view user_id;
  std::string_view display_name;
  std::string_view email;
  std::string_view organization_id;
  std::string_view role;
};

// One entry per membership; Mere Tawhiri belongs to both businesses.
inline constexpr DemoPerson kDemoPeople[] = {
    {"usr_mere", "Mere Tawhiri", "mere@harbourside.example.nz", kHarbourside, "admin"},
    {"usr_sam", "Sam Patel", "sam@harbourside.example.nz", kHarbourside, "approver"},
    {"usr_jordan", "Jordan Lee", "jordan@harbourside.example.nz", kHarbourside, "operator"},
    {"usr_ana", "Ana Fifita", "ana@harbourside.example.nz", kHarbourside, "viewer"},
    {"usr_hannah", "Hannah Reid", "hannah@rimuphysio.example.nz", kRimuPhysio, "admin"},
    {"usr_mere", "Mere Tawhiri", "mere@harbourside.example.nz", kRimuPhysio, "approver"},
    {"usr_tom", "Tom Walker", "tom@rimuphysio.example.nz", kRimuPhysio, "operator"},
};

}  // namespace zavo::demo
