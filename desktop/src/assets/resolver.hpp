// Resolving a request of the web view for the app origin.
#pragma once

#include <string>
#include <string_view>

#include "assets/asset_table.hpp"

namespace zavo::assets {

// The app origin and its Windows-style forms (served on platforms without custom schemes).
inline constexpr std::string_view kAppOrigin = "appshell://localhost";
inline constexpr std::string_view kAppOriginSecureHost = "https://appshell.localhost";
inline constexpr std::string_view kAppOriginHttpHost = "http://appshell.localhost";

// Percent-decodes text ("%" + two hex digits; any other "%" stays) and turns the bytes into valid
// UTF-8, replacing each maximal invalid subsequence by U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// Replaces invalid UTF-8 by U+FFFD (the "maximal subpart" practice of Unicode §3.9).
std::string utf8_lossy(std::string_view bytes);

// Steps 1 to 4: the path to look up, without its leading "/" ("index.html" for the bare origin).
std::string request_path(std::string_view uri);

// Step 5: the asset for a request URI. Only null when the table lacks "/index.html".
const Asset* resolve(const AssetTable& table, std::string_view uri);

}  // namespace zavo::assets
