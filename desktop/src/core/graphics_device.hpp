#pragma once

#include <filesystem>

namespace zavo::core {

// Whether the machine has a GPU that draws for us: a DRM render node (renderD*) in `dri_folder`.
// Without one, OpenGL is drawn on the CPU, and WebKit's compositing mode then costs start-up time
// and memory for nothing.
bool has_gpu_render_node(const std::filesystem::path& dri_folder = "/dev/dri");

}  // namespace zavo::core
