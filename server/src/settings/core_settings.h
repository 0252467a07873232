#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace zavo::settings {

// How Ask ZAVO answers: always with its own offline brain, and with a hosted model (the AI brain)
// when an address and a key are set.
struct CoreSettings {
  // The model's Messages API without the version path, e.g. "https://api.anthropic.com". https
  // only; empty: no AI brain unless the stand-in below is asked instead.
  std::string ai_url;
  // Development and tests: the AI brain asks this server's own stand-in under /ai-stand-in, at
  // the address the request came in on.
  bool ai_on_this_server = false;
  std::string model = "claude-sonnet-4-5";
  // From ZAVO_AI_KEY or the data folder's ai.key; never logged, returned, audited or stored.
  std::string api_key;
  // "quick_first": the offline brain answers what it recognises, the AI the rest.
  // "ai_always": the AI answers every question.
  std::string routing = "quick_first";
  std::chrono::milliseconds timeout{15000};
  // How many questions may wait on the model at once. Filled at start to one fewer than the
  // server's workers, so a worker is always free to answer this server's own stand-in.
  std::size_t ai_calls_at_once = 0;
  // Tests only: the stand-in waits this long before it answers, or refuses every question.
  std::chrono::milliseconds stand_in_delay{0};
  bool stand_in_fails = false;
};

// Whether questions may go to the AI brain.
inline bool ai_brain_on(const CoreSettings& core) {
  return (!core.ai_url.empty() || core.ai_on_this_server) && !core.api_key.empty();
}

}  // namespace zavo::settings
