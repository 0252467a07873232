/*
 * Builds the CSS in one pass over a parsed query, with a rule for each file the shelf holds and an
 * empty string when it holds none.
 */
#include "fonts/stylesheet.h"

namespace zavo::fonts {

std::string write_stylesheet(const StylesheetQuery& query, const FontShelf& shelf) {
  std::string css;
  for (const auto& family : query.families) {
    for (const int weight : family.weights) {
      for (const Subset subset : kSubsets) {
        // The shelf is keyed by this same function, so the lookup and the url in the rule agree.
        // family.font must not be null here.
        const std::string address = font_file_address(*family.font, weight, subset);
        if (!shelf.holds(address)) {
          continue;
        }
        // Catalogue names hold no quote or backslash, so they need no escaping inside quotes.
        css += "/* " + std::string(subset_name(subset)) + " */\n@font-face {\n  font-family: '" +
               std::string(family.font->family) +
               "';\n  font-style: normal;\n  font-weight: " + std::to_string(weight) +
               ";\n  font-display: " + query.display + ";\n  src: url(" + address +
               ") format('woff2');\n  unicode-range: " + std::string(unicode_range(subset)) +
               ";\n}\n";
      }
    }
  }
  return css;
}

}  // namespace zavo::fonts
