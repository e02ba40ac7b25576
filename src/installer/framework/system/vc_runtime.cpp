/*
 * Answers two yes-or-no questions about the C runtimes on this machine, one from a registry value
 * and one from the version resource of a system DLL. The two answers treat failure differently:
 * the registry check turns every failure into false, while the DLL check answers false only when
 * the file is missing and lets other errors out. For the DLL, the system folder is found first,
 * then the fixed version block is read and compared with a minimum. Nothing is kept between calls,
 * so the checks may run in any order and be repeated.
 */
#include "installer/framework/system/vc_runtime.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/registry/reg_value_data.h"
#include "core/registry/registry_functions.h"
#include "core/strings/format.h"
#include "core/strings/version.h"
#include "platform/files/file_version.h"
#include "platform/shell/shell.h"

namespace OrvaInstaller {
namespace {

constexpr wchar_t kRuntimeKey[] = L"Software\\Microsoft\\VisualStudio\\14.0\\VC\\Runtimes\\x64";
constexpr wchar_t kBuildValue[] = L"Bld";
constexpr std::uint32_t kMinimumBuild = 34438;
// VS_FIXEDFILEINFO is 13 words of 32 bits, 13 * 4 = 52 bytes.
constexpr std::uint32_t kFixedFileInfoSize = 52;
constexpr int kView64 = 2;

// Pass 0 as windowsError where no Windows call failed; the error then carries only its own code
// and the message built around the path.
[[noreturn]] void ThrowVersionError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey key,
                                    const std::wstring& path, std::uint32_t windowsError) {
  Common::Error error(location, code, Common::Format(Common::GetLocalizedString(key), path).c_str());
  if (windowsError != 0) error.AddWindowsError(windowsError);
  throw error;
}

// The PRODUCT version of the file's fixed version information: installers
// stamp the runtime's release there, the file version follows the build.
Common::Version GetFileVersion(const std::wstring& path) {
  const std::uint32_t size = Platform::GetFileVersionInfoSize(path.c_str());
  if (size == 0) {
    // Read straight after the failed call, before another API call can overwrite it.
    const std::uint32_t windowsError = Platform::GetLastError();
    // A missing file needs its own code because IsUniversalCrtAvailable turns exactly that code
    // into false.
    if (windowsError == Platform::Win32::ERROR_FILE_NOT_FOUND)
      ThrowVersionError(COMMON_ERROR_LOCATION, kVersionFileNotFoundCode, Common::Msg::VersionFileNotFound, path, 0);
    ThrowVersionError(COMMON_ERROR_LOCATION, kVersionUnreadableCode, Common::Msg::VersionUnreadable, path,
                      windowsError);
  }
  std::vector<std::uint8_t> block(size);
  if (!Platform::GetFileVersionInfo(path.c_str(), size, block.data()))
    ThrowVersionError(COMMON_ERROR_LOCATION, kVersionUnreadableCode, Common::Msg::VersionUnreadable, path,
                      Platform::GetLastError());
  // VerQueryValue hands back a pointer into block, so block must stay alive and unchanged until
  // both words are copied out.
  const void* value = nullptr;
  std::uint32_t length = 0;
  if (!Platform::VerQueryValue(block.data(), size, L"\\", &value, &length))
    ThrowVersionError(COMMON_ERROR_LOCATION, kVersionUnreadableCode, Common::Msg::VersionUnreadable, path,
                      Platform::GetLastError());
  // The exact length has to be settled before the copies below, which read up to byte 24.
  if (value == nullptr || length != kFixedFileInfoSize)
    ThrowVersionError(COMMON_ERROR_LOCATION, kVersionUnreadableCode, Common::Msg::VersionUnreadable, path, 0);
  // dwProductVersionMS and dwProductVersionLS follow the signature, struct
  // version and the two file-version words.
  std::uint32_t productHigh = 0, productLow = 0;
  // Four 32-bit words come first, hence offset 16; memcpy makes no demand on the alignment of the
  // block.
  std::memcpy(&productHigh, static_cast<const std::uint8_t*>(value) + 16, sizeof productHigh);
  std::memcpy(&productLow, static_cast<const std::uint8_t*>(value) + 20, sizeof productLow);
  // Each word packs two 16-bit parts, the more significant one in the upper half: 0x000A0000 and
  // 0x28000000 give 10.0.10240.0.
  return Common::Version::FromNumbers(productHigh >> 16, productHigh & 0xFFFF, productLow >> 16, productLow & 0xFFFF);
}

std::wstring GetSystemDir() {
  std::wstring path;
  const Platform::HRESULT result = Platform::SHGetFolderPathW(Platform::Win32::CSIDL_SYSTEM, path);
  // An HRESULT signals failure by its top bit, so it is tested as a signed number and positive
  // success codes pass.
  if (static_cast<std::int32_t>(result) < 0) {
    Common::Error error(COMMON_ERROR_LOCATION, kSystemFolderUnavailableCode,
                        Common::GetLocalizedString(Common::Msg::SystemFolderUnavailable));
    error.AddHResult(static_cast<std::uint32_t>(result));
    throw error;
  }
  // Drops a terminator and whatever follows it; without one, find gives npos and the whole path is
  // kept.
  return path.substr(0, path.find(L'\0'));
}

// Returns 0 for a missing key, a missing value or a value of another type; 0 lies below
// kMinimumBuild, so each of these reads as not installed.
std::uint32_t GetVcRuntimeBuild(int view) {
  std::unique_ptr<Common::WinRegKey> key;
  if (Common::OpenRegKey(key, Platform::HKEY_LOCAL_MACHINE, kRuntimeKey, true, view).IsSet() || !key) return 0;
  Common::RegValueData value;
  if (Common::ReadRegKeyValue(*key, kBuildValue, value).IsSet()) return 0;
  // boost::get throws when the variant holds another type, so the type is tested first.
  if (value.which() != Common::kRegValueDword) return 0;
  return boost::get<std::uint32_t>(value);
}

}  // namespace

bool IsVcRedist2017Installed() {
  try {
    return GetVcRuntimeBuild(kView64) >= kMinimumBuild;
  } catch (...) {
    return false;
  }
}

bool IsUniversalCrtAvailable() {
  std::wstring path = GetSystemDir();
  if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
  path += L"ucrtbase.dll";
  try {
    // The limit is inclusive: 10.0.10240.0 itself passes.
    return GetFileVersion(path).Compare(Common::Version::FromNumbers(10, 0, 10240, 0)) >= 0;
  } catch (const Common::Error& error) {
    if (error.GetCode() == kVersionFileNotFoundCode) return false;
    throw;
  }
}

}  // namespace OrvaInstaller
