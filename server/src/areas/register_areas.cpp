#include "areas/register_areas.h"

#include "areas/account/account_routes.h"

namespace zavo::areas {

void register_areas(http::Router& router) {
  account::register_routes(router);
}

}  // namespace zavo::areas
