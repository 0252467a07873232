#pragma once

#include <optional>
#include <string>

#include "areas/voices/voice_catalogue.h"
#include "settings/phone_settings.h"

namespace zavo::areas::voices {

// What every sample says.
inline constexpr std::string_view kSampleGreeting =
    "Kia ora, thanks for calling. How can I help you today?";

// The voice's sample as the bytes of a WAV file. Made once with the speech program and kept in the
// cache folder; nothing when the program is missing or fails. Two first requests at once each make
// their own and the second's rename replaces the first's whole file, so no reader ever sees a file
// half written.
std::optional<std::string> voice_sample(const settings::PhoneSettings& settings,
                                        const Voice& voice);

// Whether `bytes` begin as a RIFF/WAVE file does.
bool looks_like_wave(std::string_view bytes);

}  // namespace zavo::areas::voices
