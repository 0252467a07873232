/*
 * Keeps a business's call summary settings as one JSON value and reads them back. settings_json
 * gives the form that is stored, and loading falls back to the defaults in SummarySettings for
 * whatever is absent or not understood.
 */
#include "areas/call_summaries/summary_settings.h"

#include "store/org_settings.h"

namespace zavo::areas::call_summaries {
namespace {

using nlohmann::json;

// The business's setting of this name holds settings_json().
constexpr std::string_view kSettingKey = "call_summaries";

}  // namespace

std::optional<SummaryWhen> parse_when(std::string_view text) {
  // Compares against when_name so that each spelling is written once. A new value must join this
  // list as well, or its saved name will load as the default.
  for (const auto when : {SummaryWhen::every_call, SummaryWhen::follow_up_only, SummaryWhen::off}) {
    if (when_name(when) == text) {
      return when;
    }
  }
  return std::nullopt;
}

std::string_view when_name(SummaryWhen when) {
  switch (when) {
    case SummaryWhen::every_call:
      return "every_call";
    case SummaryWhen::follow_up_only:
      return "follow_up_only";
    case SummaryWhen::off:
      return "off";
  }
  // Reached only by a value outside the enum; it then counts as off, so nothing is sent.
  return "off";
}

SummarySettings load_summary_settings(store::Connection& db, std::string_view organization_id) {
  SummarySettings settings;
  const auto stored = store::read_org_setting(db, organization_id, kSettingKey);
  if (!stored) {
    return settings;
  }
  for (const auto& recipient : stored->value("recipients", json::array())) {
    // An entry that isn't text is skipped, and the rest of the list still loads.
    if (recipient.is_string()) {
      settings.recipients.push_back(recipient.get<std::string>());
    }
  }
  const json when = stored->value("when", json());
  if (when.is_string()) {
    // An unknown name leaves the default, follow_up_only, in place.
    settings.when = parse_when(when.get<std::string>()).value_or(settings.when);
  }
  return settings;
}

void save_summary_settings(store::Connection& db, std::string_view organization_id,
                           const SummarySettings& settings) {
  store::write_org_setting(db, organization_id, kSettingKey, settings_json(settings));
}

json settings_json(const SummarySettings& settings) {
  return {{"recipients", settings.recipients}, {"when", when_name(settings.when)}};
}

}  // namespace zavo::areas::call_summaries
