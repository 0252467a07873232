#pragma once

#include <string>
#include <string_view>

#include "net/message.h"

namespace zavo::auth_service {

// Who a try comes from, for counting tries: the connection's own address, never a header, which
// anyone can write. An IPv4 address counts whole; an IPv6 one by its first 64 bits, since one
// host is routinely given a whole /64 to pick addresses from.
std::string client_of(std::string_view remote_address);

// The throttle key under which every password try and sign-up of the request's client counts.
std::string client_tries_key(const net::Request& request);

}  // namespace zavo::auth_service
