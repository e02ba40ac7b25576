// The manager's pending configuration request.

#include "logging/commands/logging_commands.h"
#include "logging/config/config_files.h"
#include "logging/manager/environment_commands.h"
#include "logging/manager/logging_manager.h"

namespace Logging {

void LoggingManager::RequestConfiguration(const std::string& folder, const std::string& fileName, int mode) {
  std::lock_guard<std::mutex> hold(requestLock_);
  request_ = {folder, fileName, mode};
  requestPending_ = true;
}

void LoggingManager::RunPendingConfiguration() {
  ConfigurationRequest request;
  {
    std::lock_guard<std::mutex> hold(requestLock_);
    if (!requestPending_) return;
    request = std::move(request_);
    requestPending_ = false;
  }
  if (request.mode == 0) return;
  Common::WriteLock hold(lock_);
  // The initial commands prepare what the files configure; the post ones
  // adjust the result.
  RunEnvironmentCommands(false, GetLoggingCommands());
  ReadConfigFiles(request.folder, request.fileName, request.mode);
  RunEnvironmentCommands(true, GetLoggingCommands());
}

}  // namespace Logging
