#pragma once

#include <filesystem>

namespace zavo::settings {

// The folder of the @fontsource packages the web console installs, fixed when the server is
// configured, so a server built from the source tree carries the real families without options.
std::filesystem::path bundled_font_folder();

}  // namespace zavo::settings
