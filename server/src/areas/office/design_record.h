#pragma once

#include <nlohmann/json.hpp>
#include <span>

#include "areas/office/design_records.h"

namespace zavo::areas::office {

// The design record the design editor and the Approvals stack read: the design's office draft
// record with the document, `issues` and `steps` of its current version and the list of its
// versions (oldest first, as `versions` gives them).
nlohmann::json design_record(nlohmann::json draft, std::span<const DesignVersion> versions);

}  // namespace zavo::areas::office
