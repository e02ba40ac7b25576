// Installing packages, the external UI and the verbose log of the Windows
// Installer stand-in.
#include "platform/msi/msi_install.h"

#include "platform/linux/msi/engine/run.h"
#include "platform/linux/msi/engine/ui.h"
#include "platform/machine/machine_text.h"

namespace Platform {

INSTALLUI_HANDLER MsiSetExternalUI(INSTALLUI_HANDLER handler, std::uint32_t messageFilter, void* context) {
  return MsiEngine::SetExternalUi(handler, messageFilter, context);
}

int MsiSetInternalUI(int level) { return MsiEngine::SetInternalUi(level); }

std::uint32_t MsiEnableLog(std::uint32_t logMode, const wchar_t* logFile, std::uint32_t attributes) {
  MsiEngine::SetLog(logMode, logFile != nullptr ? std::wstring(logFile) : std::wstring(), attributes);
  return Win32::ERROR_SUCCESS;
}

std::uint32_t MsiInstallProduct(const std::wstring& packagePath, const std::wstring& commandLine) {
  try {
    return MsiEngine::InstallProduct(packagePath, commandLine);
  } catch (const std::exception& error) {
    // Exhaustion or a file-system failure before the run began: it changed
    // nothing, and says so when the log can take the line.
    try {
      MsiEngine::RunMessenger(MsiEngine::CurrentUiSettings())
          .Verbose(L"The installation stopped before it began, on an unexpected error: " +
                   Utf8ToUtf16Units(error.what()));
    } catch (const std::exception&) {
    }
    return Win32::ERROR_INSTALL_FAILURE;
  }
}

}  // namespace Platform
