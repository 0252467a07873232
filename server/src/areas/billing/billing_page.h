#pragma once

#include <string>
#include <string_view>

#include "http/html_escape.h"
#include "net/message.h"

namespace zavo::areas::billing {

// Sends a small HTML page with no script: `title` is escaped here, `body_html` must already be.
void send_billing_page(net::Response& response, int status, std::string_view title,
                       std::string_view body_html);

// Sends the browser on to `location` with a 303, so a reload does not post the form again.
void send_see_other(net::Response& response, std::string_view location);

}  // namespace zavo::areas::billing
