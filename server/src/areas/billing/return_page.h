#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "http/router.h"

namespace zavo::areas::billing {

// This server's own page the payment service sends the browser back to when the console cannot
// be reached at a web address (the desktop shell).
inline constexpr std::string_view kReturnPagePath = "/billing/return";

struct ReturnAddresses {
  std::string done;
  std::string cancelled;
  // Back from the billing portal, where nothing is done or cancelled.
  std::string back;
};

// Where the payment pages send the browser afterwards: the console that asked, when `origin` is
// one of `console_origins` (its web origins), with "?billing=done#plan" or
// "?billing=cancelled#plan"; otherwise this server's return page at `own_base_url`.
ReturnAddresses return_addresses(std::span<const std::string> console_origins,
                                 std::optional<std::string_view> origin,
                                 std::string_view own_base_url);

// GET kReturnPagePath: a short page, with no script, that says what happened.
void register_return_page(http::Router& router);

}  // namespace zavo::areas::billing
