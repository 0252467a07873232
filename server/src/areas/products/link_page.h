#pragma once

#include <string>
#include <string_view>

namespace zavo::areas::products {

// The page that asks the owner to link their account: the business's name and one "Link" button,
// whose form posts `code` back to `action`. Plain HTML without script.
std::string link_question_page(std::string_view product_title, std::string_view business_name,
                               std::string_view action, std::string_view code);

// A page with one sentence: the link is done, or why it can't be.
std::string link_message_page(std::string_view title, std::string_view sentence);

}  // namespace zavo::areas::products
