#pragma once

#include <string_view>
#include <utility>

#include "fonts/font_shelf.h"
#include "net/message.h"

namespace zavo::fonts {

// Where the web-font service's stylesheet queries arrive, as on the hosted service.
inline constexpr std::string_view kStylesheetPath = "/css2";
// The shape of every font file's address (see font_file_address); whether the file exists is the
// shelf's to say.
inline constexpr std::string_view kFileAddressPattern =
    R"(/fonts/[a-z0-9-]{1,80}/[a-z0-9-]{1,160}\.woff2)";

// Answers the console's designs as the hosted web-font service would, from the fonts on the
// shelf, so designs render offline in their real families. Reads no data and knows no caller:
// every page may fetch fonts, so every reply allows any origin.
class FontService {
 public:
  explicit FontService(FontShelf shelf) : shelf_(std::move(shelf)) {}

  // GET /css2?family=...: the @font-face rules, or 400 with a sentence.
  void answer_stylesheet(const net::Request& request, net::Response& response) const;
  // GET of a file's address: its woff2 bytes, or 404.
  void answer_file(const net::Request& request, net::Response& response) const;

 private:
  FontShelf shelf_;
};

}  // namespace zavo::fonts
