/*
 * Holds the fixed list of products and looks one up by its exact id.
 */
#include "areas/products/product_catalogue.h"

#include <array>

namespace zavo::areas::products {
namespace {

constexpr std::array kProducts{
    Product{"quen", "Receptionist", "receptionist account", "qb_"},
    Product{"tesh", "Office", "office account", "tb_"},
    Product{"redteam", "Red Team", "Red Team account", "rb_"},
};

}  // namespace

// The returned copy's views point at string literals, so they stay valid.
std::optional<Product> find_product(std::string_view id) {
  for (const auto& product : kProducts) {
    if (product.id == id) {
      return product;
    }
  }
  return std::nullopt;
}

}  // namespace zavo::areas::products
