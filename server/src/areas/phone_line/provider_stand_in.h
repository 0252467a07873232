#pragma once

#include <string_view>

#include "http/stand_in.h"

namespace zavo::areas::phone_line {

// Where this server answers as the phone provider when no provider address is set.
inline constexpr std::string_view kStandInPath = "/phone-provider";

// A stand-in for the phone provider's REST API under kStandInPath, so an account can be connected
// and a number chosen without a real one. It takes any Account SID of the right form with any
// 32-character Auth Token, lists the same few New Zealand numbers for every account (their ids
// differ per account), and keeps nothing: it needs no sign-in to this server, opens no
// transaction and reads no data, so this server's own handlers may call it over HTTP while they
// hold one.
http::StandIn provider_stand_in();

}  // namespace zavo::areas::phone_line
