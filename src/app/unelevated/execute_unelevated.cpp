/*
 * Finds the desktop shell's dispatch interface, asks it to open the file, and sends a failure of
 * either step through one helper that raises the same error with the HRESULT attached.
 */
#include "app/unelevated/execute_unelevated.h"

#include <memory>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "platform/window/desktop_shell.h"
#include "platform/window/shell_open.h"

namespace OrvaInstaller {
namespace {

[[noreturn]] void ThrowOpenFailed(Platform::HRESULT cause) {
  Common::Error error(COMMON_ERROR_LOCATION, kOpenApplicationFailedCode,
                      Common::GetLocalizedString(Common::Msg::AppOpenApplicationFailed));
  error.AddHResult(cause);
  throw error;
}

}  // namespace

void ExecuteUnelevated(const std::wstring& file, const std::wstring& parameters, const std::wstring& folder) {
  std::shared_ptr<Platform::ShellDispatch> shell;
  const Platform::HRESULT found = Platform::FindDesktopShellDispatch(shell);
  // No desktop shell: there is no interface to call.
  if (found != Platform::Hr::S_OK) {
    // S_FALSE counts as a success code in COM, so it is replaced by E_NOINTERFACE to give the
    // error a failing cause; other results are passed on unchanged.
    ThrowOpenFailed(found == Platform::Hr::S_FALSE ? Platform::Hr::E_NOINTERFACE : found);
  }
  const Platform::HRESULT executed = shell->ShellExecute(file, parameters, folder, L"", Platform::Win32::SW_SHOWNORMAL);
  if (executed != Platform::Hr::S_OK) ThrowOpenFailed(executed);
}

}  // namespace OrvaInstaller
