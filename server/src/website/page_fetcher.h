#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "settings/website_settings.h"

namespace zavo::website {

struct FetchedPage {
  std::string final_url;
  std::string html;
};

// Reads an http(s) page for the owner. Every address, the first and each redirect, must resolve
// only to public internet addresses, and the connection goes to the checked address itself.
// On failure: a short plain sentence for the owner, e.g.
// "That address isn't a website ZAVO ONE can read." / "That website took too long to answer." /
// "That address points inside a private network, so ZAVO ONE won't read it." /
// "That page isn't a web page ZAVO ONE can read." / "That page is larger than 2 MB."
std::variant<FetchedPage, std::string> fetch_page(std::string_view address,
                                                  const settings::WebsiteSettings& settings);

}  // namespace zavo::website
