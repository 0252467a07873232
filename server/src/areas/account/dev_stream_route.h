#pragma once

#include "http/router.h"

namespace zavo::areas::account {

// POST /v1/dev/stream-test {"pieces": n}, while development sign-in is on: a streamed call that
// sends n pieces ({"piece": i}), one every 100 ms from one timer thread for all such calls, then
// {"pieces": n}; for trying out and measuring streamed replies with no work of their own.
void register_dev_stream_route(http::Router& router);

}  // namespace zavo::areas::account
