#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "settings/design_fonts.h"

namespace zavo::fonts {

// The character sets each weight is split into, in the order a stylesheet lists them: the
// browser fetches only the files whose characters a page uses.
enum class Subset { latin_ext, latin };
inline constexpr std::array kSubsets{Subset::latin_ext, Subset::latin};

// "latin-ext", "latin": the name in the packages' file names.
std::string_view subset_name(Subset subset);
// The characters of the subset's file, as the packages publish them.
std::string_view unicode_range(Subset subset);

// Where this server serves the file of a family's weight in one subset, such as
// "/fonts/fraunces/fraunces-latin-400-normal.woff2". Made from the catalogue alone.
std::string font_file_address(const settings::DesignFont& font, int weight, Subset subset);

// The catalogue's woff2 files, read into memory once, looked up by their address.
class FontShelf {
 public:
  using Files = std::map<std::string, std::string, std::less<>>;

  FontShelf() = default;
  // The bytes of each file by its address.
  explicit FontShelf(Files files) : files_(std::move(files)) {}

  // The file's bytes, or nullptr when the address names no file on the shelf.
  const std::string* find(std::string_view address) const;
  bool holds(std::string_view address) const { return find(address) != nullptr; }
  std::size_t size() const { return files_.size(); }

 private:
  Files files_;
};

struct ShelfReading {
  FontShelf shelf;
  // One sentence per file that could not be read (or one for a missing folder).
  std::vector<std::string> warnings;
};

// Reads every file of the design fonts' catalogue from `folder`
// (<package>/files/<package>-<subset>-<weight>-normal.woff2); a file that cannot be read is left
// out and named in the warnings.
ShelfReading read_font_shelf(const std::filesystem::path& folder);

}  // namespace zavo::fonts
