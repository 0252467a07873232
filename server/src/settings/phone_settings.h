#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace zavo::settings {

// The phone provider the receptionist answers on, and the voices it speaks with.
struct PhoneSettings {
  // The provider's REST API base address. Empty: this server's own stand-in, which speaks the same
  // protocol.
  std::string provider_api_url;
  // Shown to the owner in the connection steps.
  std::string provider_console_url = "https://console.twilio.com";
  // Makes the voice samples; a missing program means no samples, not a failure.
  std::string speech_program = "espeak-ng";
  // Where made samples are kept; empty: the data folder's "voice-samples".
  std::filesystem::path sample_cache_dir;
  // Where the provider is told to send a chosen number's calls: the receptionist's call address,
  // to which the business id is added as the last segment of the path.
  std::string receptionist_voice_url = "https://voice.zavo.one/quen/calls";
  // How many requests may wait on the provider at once. Filled at start to one fewer than the
  // server's workers, so a worker is always free to answer this server's own stand-in.
  std::size_t provider_calls_at_once = 0;
};

}  // namespace zavo::settings
