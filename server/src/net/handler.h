#pragma once

#include <functional>
#include <string_view>

#include "net/message.h"

namespace zavo::net {

// Runs on a worker thread for each complete request, on many workers at once. May throw: the
// server then answers 500. A reply that takes long to make is better streamed
// (Response::stream), so the handler returns at once and the worker is free.
using Handler = std::function<void(const Request&, Response&)>;

// Fills status, body and content type of a reply the server makes itself (a refused request, a
// handler that threw), so the application can give those replies its own body format. Called
// from the I/O thread and from workers, possibly at once. Without one, or should it fail, the
// reply carries the sentence as plain text.
using RefusalWriter = std::function<void(int status, std::string_view sentence, Response&)>;

}  // namespace zavo::net
