/*
 * Points the logging library's "file" channel at the bootstrapper log path and makes that channel
 * the default one. The path comes from the folder kept by SetLogDirectory, so that call has to
 * succeed first.
 */
#include "app/log/bootstrapper_log.h"

#include <cstdlib>

#include "app/log/log_directory.h"
#include "logging/config/config_classes.h"
#include "logging/record/log.h"
#include "platform/files/drive_map.h"

namespace OrvaInstaller {
namespace {

constexpr char kChannel[] = "file";
constexpr std::uint32_t kMaxSize = 0xA00000;

}  // namespace

void ConfigureBootstrapperLog() {
  std::string hostPath;
  if (Platform::WindowsPathToHost(GetBootstrapperLogPath(), hostPath)) {
    Logging::FileConfig config(hostPath, true, kMaxSize, false);
    config.level = Logging::DEBUG_TRACE;
    // Thread ids and signatures only clutter a log that one run writes.
    config.flags &= ~(Logging::OF_TID | Logging::OF_SIGNATURE);
    if (Logging::_log_channel_config* structure = config.ToPublic()) {
      Logging::TuneChannel(kChannel, structure);
      std::free(structure);
    }
  }
  // Runs even when the path had no host form and the channel was left untuned.
  Logging::SetDefaultChannel(kChannel);
}

}  // namespace OrvaInstaller
