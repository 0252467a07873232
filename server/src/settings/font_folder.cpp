/*
 * Hands out the folder path that ZAVO_FONT_FOLDER supplies at compile time.
 */
#include "settings/font_folder.h"

namespace zavo::settings {

std::filesystem::path bundled_font_folder() {
  return ZAVO_FONT_FOLDER;
}

}  // namespace zavo::settings
