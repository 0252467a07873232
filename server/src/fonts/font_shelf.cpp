#include "fonts/font_shelf.h"

#include <fstream>
#include <optional>

namespace zavo::fonts {
namespace {

// The packages' file name of a weight in one subset; every package names its files this way.
std::string file_name(const settings::DesignFont& font, int weight, Subset subset) {
  return std::string(font.package) + "-" + std::string(subset_name(subset)) + "-" +
         std::to_string(weight) + "-normal.woff2";
}

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // An empty file is no font; a directory or a broken link has no size.
  if (error || size == 0) {
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::string_view subset_name(Subset subset) {
  return subset == Subset::latin_ext ? "latin-ext" : "latin";
}

std::string_view unicode_range(Subset subset) {
  // From the packages' unicode.json, the same for every family of the catalogue.
  if (subset == Subset::latin_ext) {
    return "U+0100-02BA,U+02BD-02C5,U+02C7-02CC,U+02CE-02D7,U+02DD-02FF,U+0304,U+0308,U+0329,"
           "U+1D00-1DBF,U+1E00-1E9F,U+1EF2-1EFF,U+2020,U+20A0-20AB,U+20AD-20C0,U+2113,U+2C60-2C7F,"
           "U+A720-A7FF";
  }
  return "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,"
         "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";
}

std::string font_file_address(const settings::DesignFont& font, int weight, Subset subset) {
  return "/fonts/" + std::string(font.package) + "/" + file_name(font, weight, subset);
}

const std::string* FontShelf::find(std::string_view address) const {
  const auto found = files_.find(address);
  return found == files_.end() ? nullptr : &found->second;
}

ShelfReading read_font_shelf(const std::filesystem::path& folder) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    return {{},
            {"The font folder " + folder.string() +
             " is missing, so designs fall back to the browser's own fonts."}};
  }
  FontShelf::Files files;
  std::vector<std::string> warnings;
  for (const auto& font : settings::design_fonts()) {
    for (const int weight : font.weights) {
      for (const Subset subset : kSubsets) {
        // The path comes from the catalogue alone, never from a request.
        const auto path = folder / font.package / "files" / file_name(font, weight, subset);
        auto bytes = read_whole_file(path);
        if (!bytes) {
          warnings.push_back("The font file " + path.string() +
                             " cannot be read, so the stylesheet leaves it out.");
          continue;
        }
        files.emplace(font_file_address(font, weight, subset), std::move(*bytes));
      }
    }
  }
  return {FontShelf(std::move(files)), std::move(warnings)};
}

}  // namespace zavo::fonts
