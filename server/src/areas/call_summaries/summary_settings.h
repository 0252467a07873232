#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/database.h"

namespace zavo::areas::call_summaries {

// After which calls a summary goes out.
enum class SummaryWhen { every_call, follow_up_only, off };

std::optional<SummaryWhen> parse_when(std::string_view text);
std::string_view when_name(SummaryWhen when);

// Who gets an e-mail summary after calls, and after which ones; nobody, and only calls that need
// a follow-up, until an admin saves otherwise.
struct SummarySettings {
  std::vector<std::string> recipients;
  SummaryWhen when = SummaryWhen::follow_up_only;
};

SummarySettings load_summary_settings(store::Connection& db, std::string_view organization_id);
void save_summary_settings(store::Connection& db, std::string_view organization_id,
                           const SummarySettings& settings);
// {recipients, when}, as the console reads them.
nlohmann::json settings_json(const SummarySettings& settings);

}  // namespace zavo::areas::call_summaries
