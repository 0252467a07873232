/*
 * Shapes a stored scan for display, either as a short entry with its findings counted by severity
 * or as a full result with its findings sorted. Both take their ranks from one severity list, so a
 * change to that list alters the counts and the order together.
 */
#include "areas/redteam/scan_view.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "areas/redteam/picked_fields.h"

namespace zavo::areas::redteam {
namespace {

using nlohmann::json;

// Most severe first.
constexpr std::array<std::string_view, 5> kSeverities = {"critical", "high", "medium", "low",
                                                         "info"};

// The severity's place in kSeverities; one past the end for a severity this server doesn't know.
std::size_t rank_of(const json& finding) {
  // For example, "high" gives 1, while a missing or non-string severity is looked up as "" and
  // gives 5.
  const json severity = finding.value("severity", json());
  const auto found = std::find(kSeverities.begin(), kSeverities.end(),
                               severity.is_string() ? severity.get<std::string>() : "");
  return static_cast<std::size_t>(found - kSeverities.begin());
}

// Findings that are missing, null or not an array count as none, so callers can loop without
// checking.
json findings_of(const json& scan) {
  const json findings = scan.value("findings", json::array());
  return findings.is_array() ? findings : json::array();
}

}  // namespace

json scan_entry(const json& scan) {
  json entry =
      picked_fields(scan, {"id", "target_value", "test_type", "created_at", "finished_at"});
  std::array<int, kSeverities.size()> counts{};
  for (const auto& finding : findings_of(scan)) {
    // A severity outside the list ranks 5, the size of counts, and is skipped, so the counts may
    // add up to less than the number of findings.
    if (const auto rank = rank_of(finding); rank < counts.size()) {
      ++counts[rank];
    }
  }
  json by_severity = json::object();
  // Zeros are written too: two high findings and one low give critical 0, high 2, medium 0, low 1,
  // info 0.
  for (std::size_t i = 0; i < kSeverities.size(); ++i) {
    by_severity[std::string(kSeverities[i])] = counts[i];
  }
  entry["by_severity"] = std::move(by_severity);
  return entry;
}

json scan_detail(const json& scan) {
  json detail = picked_fields(
      scan, {"id", "status", "test_type", "created_at", "finished_at", "target_value", "error"});
  std::vector<json> findings;
  for (const auto& finding : findings_of(scan)) {
    findings.push_back(
        picked_fields(finding, {"id", "title", "severity", "description", "recommendation"}));
  }
  // Findings of unknown severity are kept here and come after "info".
  std::stable_sort(findings.begin(), findings.end(),
                   [](const json& a, const json& b) { return rank_of(a) < rank_of(b); });
  detail["findings"] = std::move(findings);
  return detail;
}

}  // namespace zavo::areas::redteam
