#include "platform/linux/msi/engine/run.h"

#include "platform/linux/msi/engine/lock.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/runner.h"
#include "platform/linux/msi/engine/work_folder.h"

namespace Platform::MsiEngine {

std::uint32_t InstallProduct(const std::wstring& packagePath, const std::wstring& commandLine) {
  PropertyList properties;
  if (!ParseCommandLine(commandLine, properties)) return Win32::ERROR_INVALID_COMMAND_LINE;
  std::string host;
  if (packagePath.empty() || !ToHostPath(packagePath, host)) return Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  InstallerLock lock;
  if (!lock.TryAcquire()) return Win32::ERROR_INSTALL_ALREADY_RUNNING;
  Package package;
  if (std::uint32_t code = ReadPackage(host, package); code != Win32::ERROR_SUCCESS) return code;
  WorkFolder work;
  if (!work.Create()) return Win32::ERROR_INSTALL_FAILURE;
  return InstallRun(std::move(package), std::move(properties), work.Path()).Execute();
}

}  // namespace Platform::MsiEngine
