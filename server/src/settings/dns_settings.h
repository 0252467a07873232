#pragma once

#include <chrono>
#include <string>

namespace zavo::settings {

// How the server asks DNS, to find the TXT records that prove a business owns a domain.
struct DnsSettings {
  // "127.0.0.1:5353": ask only this server. Empty: the system's resolver (/etc/resolv.conf).
  std::string nameserver;
  // The most one lookup waits, over its two tries.
  std::chrono::milliseconds timeout{4000};
};

}  // namespace zavo::settings
