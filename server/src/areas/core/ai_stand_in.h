#pragma once

#include <string_view>

#include "http/stand_in.h"

namespace zavo::areas::core {

// Where this server answers as the hosted model when the AI brain is set to ask it.
inline constexpr std::string_view kAiStandInPath = "/ai-stand-in";

// A stand-in for the model's Messages API under kAiStandInPath, while development sign-in is on.
// It takes only the configured key and answers from the facts of the system text it is given,
// the same way every time. It opens no transaction and reads no data, so this server's own
// handlers may ask it while they wait.
http::StandIn ai_stand_in();

}  // namespace zavo::areas::core
