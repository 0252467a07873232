#pragma once

#include <optional>
#include <string_view>

namespace zavo::areas::products {

// A product a business can have ZAVO ONE set up for it, or link an account it already has with.
struct Product {
  std::string_view id;
  // "Receptionist": for sentences and the linking page.
  std::string_view title;
  // "receptionist account": a linked account is named "<business> (<account_label>)".
  std::string_view account_label;
  // Prefix of the business's id inside the product.
  std::string_view business_prefix;
};

std::optional<Product> find_product(std::string_view id);

}  // namespace zavo::areas::products
