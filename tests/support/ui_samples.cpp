/*
 * Writes each picture under a temporary name and renames it over the target once complete.
 */
#include "support/ui_samples.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include "support/build_paths.h"

namespace TestSupport {

std::string UiSamplePath(const std::string& name) { return BinaryDir() + "/ui-samples/" + name; }

bool KeepUiSample(const std::string& name, const std::function<bool(const std::string& path)>& write) {
  // Keeps the temporary names of one process apart, between threads too; the process id does so
  // between processes.
  static std::atomic<unsigned> count{0};
  const std::filesystem::path target = UiSamplePath(name);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return false;
  // Beside the target, so the rename stays on one file system.
  const std::string part =
      target.string() + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1));
  const bool written = write(part);
  if (written) std::filesystem::rename(part, target, error);
  // A failed write leaves error clear, so both are tested. The removal reuses error, whose value
  // no longer matters.
  if (!written || error) {
    std::filesystem::remove(part, error);
    return false;
  }
  return true;
}

}  // namespace TestSupport
