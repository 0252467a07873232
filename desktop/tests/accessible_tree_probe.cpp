// What a screen reader sees of a running program, over AT-SPI from outside it:
//   accessible_tree_probe APPLICATION DOCUMENT
// waits up to 20 s for the application's accessible tree to hold a web document named DOCUMENT
// with content in it, and exits 0; otherwise prints the tree it saw and exits 1.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Unref {
  void operator()(AtspiAccessible* object) const { g_object_unref(object); }
};
using Accessible = std::unique_ptr<AtspiAccessible, Unref>;

std::string text_of(gchar* owned) {
  std::string text = owned ? owned : "";
  g_free(owned);
  return text;
}

std::string name_of(AtspiAccessible* object) {
  return text_of(atspi_accessible_get_name(object, nullptr));
}

int child_count(AtspiAccessible* object) {
  return atspi_accessible_get_child_count(object, nullptr);
}

Accessible child(AtspiAccessible* object, int index) {
  return Accessible(atspi_accessible_get_child_at_index(object, index, nullptr));
}

// Depth-first, as deep as the window's widgets and the page's first landmarks go.
bool holds_document(AtspiAccessible* object, const std::string& document, int depth) {
  if (atspi_accessible_get_role(object, nullptr) == ATSPI_ROLE_DOCUMENT_WEB &&
      name_of(object) == document && child_count(object) > 0) {
    return true;
  }
  if (depth == 0) {
    return false;
  }
  for (int i = 0, n = child_count(object); i < n; ++i) {
    if (const auto next = child(object, i);
        next && holds_document(next.get(), document, depth - 1)) {
      return true;
    }
  }
  return false;
}

void print_tree(AtspiAccessible* object, int depth, int limit) {
  std::printf("%*s%s [%s]\n", depth * 2, "", name_of(object).c_str(),
              text_of(atspi_accessible_get_role_name(object, nullptr)).c_str());
  for (int i = 0, n = child_count(object); depth < limit && i < n; ++i) {
    if (const auto next = child(object, i)) {
      print_tree(next.get(), depth + 1, limit);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: accessible_tree_probe APPLICATION DOCUMENT\n");
    return 2;
  }
  const std::string application = argv[1];
  const std::string document = argv[2];
  atspi_init();
  const Accessible desktop(atspi_get_desktop(0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (true) {
    for (int i = 0, n = child_count(desktop.get()); i < n; ++i) {
      const auto app = child(desktop.get(), i);
      if (app && name_of(app.get()) == application && holds_document(app.get(), document, 12)) {
        return 0;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  std::printf("No web document \"%s\" with content in \"%s\"; the tree seen:\n", document.c_str(),
              application.c_str());
  print_tree(desktop.get(), 0, 14);
  return 1;
}
