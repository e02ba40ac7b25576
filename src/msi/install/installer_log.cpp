/*
 * Installs one sink per process that prefixes each library message and forwards it with its level;
 * call_once makes concurrent first callers wait until it is set.
 */
#include "msi/install/installer_log.h"

#include <mutex>
#include <string>

#include "logging/record/log.h"
#include "platform/msi/msi_database.h"

namespace MsiApi {

void ConnectInstallerLog() {
  static std::once_flag connected;
  std::call_once(connected, [] {
    Platform::SetMsiLogSink([](int level, const std::string& text) {
      std::string line = "Windows Installer: " + text;
      Logging::LogText(nullptr, level, line.c_str(), static_cast<std::uint32_t>(line.size()));
    });
  });
}

}  // namespace MsiApi
