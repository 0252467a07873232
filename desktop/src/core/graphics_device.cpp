/*
 * Scans the folder's entry names and stops at the first match.
 */
#include "core/graphics_device.hpp"

#include <system_error>

namespace zavo::core {

bool has_gpu_render_node(const std::filesystem::path& dri_folder) {
  std::error_code error;
  // A missing or unreadable folder sets error instead of throwing, so the loop ends and the answer
  // is false.
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().filename().string().starts_with("renderD")) {
      return true;
    }
  }
  return false;
}

}  // namespace zavo::core
