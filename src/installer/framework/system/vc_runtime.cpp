#include "installer/framework/system/vc_runtime.h"

#include <cstdint>
#include <string>

#include "core/error/error.h"
#include "core/registry/registry_functions.h"
#include "core/strings/version.h"
#include "installer/domain/text/installer_paths.h"
#include "platform/file_version.h"
#include "platform/last_error.h"
#include "platform/path_system.h"
#include "platform/registry.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kVcRuntimeKey[] = L"SOFTWARE\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
constexpr std::uint32_t kVcRedist2017Build = 34438;
constexpr std::uint32_t kPathCapacity = 260;

std::wstring SystemFolder() {
  wchar_t buffer[kPathCapacity] = {};
  const std::uint32_t length = Platform::GetSystemDirectoryW(buffer, kPathCapacity);
  if (length == 0 || length >= kPathCapacity) {
    throw Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, Platform::GetLastError(), L"GetSystemDirectoryW");
  }
  return std::wstring(buffer, length);
}

}  // namespace

bool IsVcRedist2017Installed() {
  std::uint32_t build = 0;
  const Common::Error error = Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, kVcRuntimeKey, L"Bld", build);
  return !error.IsSet() && build >= kVcRedist2017Build;
}

bool IsUniversalCrtAvailable() {
  const std::wstring path = EnterpriseInstaller::CombinePath(SystemFolder(), L"ucrtbase.dll");
  wchar_t version[64] = {};
  std::uint32_t size = 64;
  const std::uint32_t result = Platform::MsiGetFileVersion(path.c_str(), version, &size);
  if (result == Platform::Win32::ERROR_FILE_NOT_FOUND || result == Platform::Win32::ERROR_PATH_NOT_FOUND) return false;
  if (result != 0) throw Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, result, path.c_str());
  return Common::Version::FromWideString(std::wstring(version, size)).Compare(Common::Version::FromNumbers(10, 0, 10240, 0)) >= 0;
}

}  // namespace OrvaInstaller
