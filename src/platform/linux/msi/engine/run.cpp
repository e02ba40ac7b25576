#include "platform/linux/msi/engine/run.h"

#include <filesystem>

#include "platform/linux/msi/engine/lock.h"
#include "platform/linux/msi/engine/names.h"
#include "platform/linux/msi/engine/runner.h"
#include "platform/machine/machine_root.h"

namespace Platform::MsiEngine {

namespace fs = std::filesystem;

std::uint32_t InstallProduct(const std::wstring& packagePath, const std::wstring& commandLine) {
  PropertyList properties;
  if (!ParseCommandLine(commandLine, properties)) return Win32::ERROR_INVALID_COMMAND_LINE;
  std::string host;
  if (packagePath.empty() || !ToHostPath(packagePath, host)) return Win32::ERROR_INSTALL_PACKAGE_OPEN_FAILED;
  InstallerLock lock;
  if (!lock.TryAcquire()) return Win32::ERROR_INSTALL_ALREADY_RUNNING;
  Package package;
  if (std::uint32_t code = ReadPackage(host, package); code != Win32::ERROR_SUCCESS) return code;
  std::string hex = RandomHex(8);
  if (hex.empty()) return Win32::ERROR_INSTALL_FAILURE;
  std::string work = GetMachineRoot() + "/installer-work/" + hex;
  std::error_code error;
  if (!fs::create_directories(work, error)) return Win32::ERROR_INSTALL_FAILURE;
  std::uint32_t result = InstallRun(std::move(package), std::move(properties), work).Execute();
  fs::remove_all(work, error);
  return result;
}

}  // namespace Platform::MsiEngine
