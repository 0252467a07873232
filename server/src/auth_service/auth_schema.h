#pragma once

#include "store/schema.h"

namespace zavo::auth_service {

// The stand-in's own tables. They keep their own version, apart from the API's areas, so the two
// can grow independently.
store::Schema auth_schema();

}  // namespace zavo::auth_service
