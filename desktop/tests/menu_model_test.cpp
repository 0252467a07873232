// The application menu, as mapped to Linux.
#include "app/menu_model.hpp"

#include <gtest/gtest.h>

namespace zavo::app {
namespace {

TEST(MenuModel, MenusAndItemsInOrder) {
  const std::vector<Menu> menus = application_menu("ZAVO ONE");
  std::vector<std::string> titles;
  for (const Menu& m : menus)
    titles.push_back(m.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"ZAVO ONE", "File", "Edit", "View", "Window"}));

  // Separators are written as "-" whatever their label holds, so the lists below check where the
  // separators stand as well as the item names.
  auto labels = [](const Menu& m) {
    std::vector<std::string> out;
    for (const MenuItem& i : m.items)
      out.push_back(i.action == MenuAction::kSeparator ? "-" : i.label);
    return out;
  };
  EXPECT_EQ(labels(menus[0]), (std::vector<std::string>{"About ZAVO ONE", "-", "Quit ZAVO ONE"}));
  EXPECT_EQ(labels(menus[1]), (std::vector<std::string>{"C&lose Window"}));
  EXPECT_EQ(labels(menus[2]), (std::vector<std::string>{"Undo", "Redo", "-", "Cu&t", "&Copy",
                                                        "&Paste", "Select &All"}));
  EXPECT_EQ(labels(menus[3]), (std::vector<std::string>{"Toggle Full Screen"}));
  EXPECT_EQ(labels(menus[4]),
            (std::vector<std::string>{"&Minimize", "Zoom", "-", "C&lose Window"}));
  // Separators count as items: in the first menu About is 0, the separator 1 and Quit 2. The label
  // checks above don't stop the test when they fail, so a shorter menu would make these indexes
  // run past the end.
  EXPECT_EQ(menus[0].items[2].accelerator, "<Control>q");
  EXPECT_EQ(menus[1].items[0].accelerator, "<Control>w");
}

TEST(MenuModel, AmpersandInTheNameIsDoubled) {
  const std::vector<Menu> menus = application_menu("A&B");
  // A single & marks the next letter as the mnemonic, so one that belongs to the name must be
  // doubled. The GTK conversion then turns the pair back into one plain &.
  EXPECT_EQ(menus[0].items[0].label, "About A&&B");
  EXPECT_EQ(gtk_mnemonic_label(menus[0].items[0].label), "About A&B");
}

TEST(MenuModel, GtkMnemonics) {
  EXPECT_EQ(gtk_mnemonic_label("C&lose Window"), "C_lose Window");
  EXPECT_EQ(gtk_mnemonic_label("Select &All"), "Select _All");
  // GTK marks mnemonics with an underscore, so a literal one is doubled to stay visible.
  EXPECT_EQ(gtk_mnemonic_label("a_b"), "a__b");
  EXPECT_EQ(gtk_mnemonic_label("Undo"), "Undo");
}

}  // namespace
}  // namespace zavo::app
