#pragma once

#include <cstdint>
#include <string>

namespace Vesk {

// A cloud host the agent must reach; "web" and "backup_server" are critical.
struct Host {
  std::string host;
  std::string name;
  std::int32_t port = 0;
};

struct BackupConsoleAddress {
  std::string serverAddress;
  std::string url;
};

// Trims ASCII white space, drops one trailing "/" or "\" and puts "https://"
// in front of a text without "://".
std::string NormalizeUrl(const std::string& text);

}  // namespace Vesk
