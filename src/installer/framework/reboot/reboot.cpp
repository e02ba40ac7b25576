/*
 * Finds the program's own path, registers it with arguments under RunOnce and asks for a restart.
 * RegisterRunOnce and Reboot are separate calls; the registration has to come first to be in place
 * at the next logon.
 */
#include "installer/framework/reboot/reboot.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/registry/registry_functions.h"
#include "core/security/accounts_shutdown.h"
#include "core/strings/format.h"
#include "core/installer/internal_error.h"
#include "platform/system/last_error.h"
#include "platform/files/path_system.h"
#include "platform/registry/registry.h"

namespace EnterpriseInstaller {
namespace {

constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr std::uint32_t kMaxPath = 260;

}  // namespace

std::wstring GetOwnProgramPath() {
  wchar_t buffer[kMaxPath + 1] = {};
  // The buffer has room for 260 characters and the terminator. A longer path is cut and answers
  // the full buffer size, 261, so it fails the test below; 0 is the call's own failure.
  const std::uint32_t length = Platform::GetModuleFileNameW(nullptr, buffer, kMaxPath + 1);
  if (length == 0 || length > kMaxPath) {
    Common::Error error = MakeInternalError(COMMON_ERROR_LOCATION);
    error.AddWindowsError(Platform::GetLastError());
    throw error;
  }
  return std::wstring(buffer, length);
}

void RegisterRunOnce(const std::wstring& name, const std::wstring& arguments) {
  // The quotes keep a program path with spaces together as one word of the command line.
  const std::wstring command = Common::Format(std::wstring(L"\"{0}\" {1}"), GetOwnProgramPath(), arguments);
  const Common::Error error =
      Common::RegistryWriteValue(Platform::HKEY_CURRENT_USER, kRunOnceKey, name, Common::RegValueData(command));
  if (error.IsSet()) throw error;
}

void Reboot() {
  const std::uint32_t result = Windows::Reboot(false);
  if (result == 0) return;
  Common::Error error(COMMON_ERROR_LOCATION, kAutomaticRestartFailedCode,
                      Common::GetLocalizedString(Common::Msg::AutomaticRestartFailed));
  error.AddWindowsError(result);
  throw error;
}

}  // namespace EnterpriseInstaller
