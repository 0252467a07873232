/*
 * Holds the fixed table of tests that can be asked for and finds one by its exact code. The result
 * points into that constant table, so it stays valid while the program runs, and it is null for an
 * unknown code.
 */
#include "areas/redteam/test_kinds.h"

#include <algorithm>
#include <array>

namespace zavo::areas::redteam {
namespace {

constexpr std::array kTestKinds = {
    TestKind{"external_exposure", false},
    TestKind{"attack_surface", false},
    TestKind{"dns_email_health", false},
    TestKind{"content_exposure", false},
    TestKind{"tls_config", false},
    TestKind{"web_security", false},
    TestKind{"active_default_credentials", true},
    TestKind{"active_web_probes", true},
    TestKind{"known_vulnerabilities", true},
};

}  // namespace

const TestKind* find_test_kind(std::string_view code) {
  const auto found = std::find_if(kTestKinds.begin(), kTestKinds.end(),
                                  [code](const TestKind& kind) { return kind.code == code; });
  return found == kTestKinds.end() ? nullptr : &*found;
}

}  // namespace zavo::areas::redteam
