#pragma once
#include <functional>

#include "installer/framework/retry/retry_connection_question.h"
#include "platform/window/window_types.h"

// The wizard's answer to the framework's retry-connection question: the
// retry-connection dialog made and run on the UI thread through the wizard's
// WM_USER+12 request; the asking thread waits. The message is escaped, so a
// server's words cannot plant a link.
namespace OrvaInstaller {

class RetryConnectionPrompt final : public RetryConnectionQuestion {
 public:
  // `hostWindow` answers the wizard's host window at the time of asking.
  explicit RetryConnectionPrompt(std::function<Platform::HWND()> hostWindow);

  int AskRetryConnection(const std::wstring& title, const std::wstring& message,
                         const std::wstring& secondCaption) override;

 private:
  std::function<Platform::HWND()> hostWindow_;
};

}  // namespace OrvaInstaller
