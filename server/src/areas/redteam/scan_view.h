#pragma once

#include <nlohmann/json.hpp>

namespace zavo::areas::redteam {

// A test's result in the list: {id, target_value, test_type, created_at, finished_at,
// by_severity: {critical, high, medium, low, info}}.
nlohmann::json scan_entry(const nlohmann::json& scan);

// A test's result in full: {id, status, test_type, created_at, finished_at, target_value, error,
// findings: [{id, title, severity, description, recommendation}]}, the most severe findings
// first and those of one severity in the order found.
nlohmann::json scan_detail(const nlohmann::json& scan);

}  // namespace zavo::areas::redteam
