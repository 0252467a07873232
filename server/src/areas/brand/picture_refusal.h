#pragma once

#include <string>

namespace zavo::areas::brand {

// Why an uploaded picture is not kept, as one plain sentence for the person who sent it.
struct PictureRefusal {
  std::string sentence;
};

}  // namespace zavo::areas::brand
