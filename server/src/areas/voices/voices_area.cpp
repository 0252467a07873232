#include "areas/voices/voices_area.h"

#include "areas/voices/voice_routes.h"

namespace zavo::areas::voices {

Area area() {
  // The voices are a fixed list and their samples files in the cache folder: no tables.
  return {"voices", {}, register_routes};
}

}  // namespace zavo::areas::voices
