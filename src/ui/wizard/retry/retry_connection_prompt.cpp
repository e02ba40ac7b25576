#include "ui/wizard/retry/retry_connection_prompt.h"

#include "core/installer/internal_error.h"
#include "ui/wizard/relay/dialog_request.h"
#include "ui/wizard/retry/retry_connection_dialog.h"

namespace OrvaInstaller {

RetryConnectionPrompt::RetryConnectionPrompt(std::function<Platform::HWND()> hostWindow)
    : hostWindow_(std::move(hostWindow)) {
  if (!hostWindow_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

int RetryConnectionPrompt::AskRetryConnection(const std::wstring& title, const std::wstring& message,
                                              const std::wstring& secondCaption) {
  // The dialog escapes the message itself.
  return static_cast<int>(RequestDialog(hostWindow_(), kRetryConnectionDialogRequest, [&] {
    return std::make_shared<RetryConnectionDialog>(nullptr, title, message, secondCaption);
  }));
}

}  // namespace OrvaInstaller
