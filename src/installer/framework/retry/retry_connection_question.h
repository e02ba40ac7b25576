#pragma once

// The question the wizard asks when a network step has failed: the
// retry-connection dialog, which explains the failure, lets the user change
// the installer's proxy and ends with RETRY or a second button. The
// framework asks it through this interface; the wizard's UI answers it on the
// UI thread. Callers block until the user has answered.

#include <string>

namespace OrvaInstaller {

// Command ids that end the retry-connection dialog; 0 when it was closed.
inline constexpr int kRetryConnectionRetryCommand = 20;
inline constexpr int kRetryConnectionSecondCommand = 12;

class RetryConnectionQuestion {
 public:
  RetryConnectionQuestion() = default;
  RetryConnectionQuestion(const RetryConnectionQuestion&) = delete;
  RetryConnectionQuestion& operator=(const RetryConnectionQuestion&) = delete;
  virtual ~RetryConnectionQuestion() = default;

  // Shows the dialog and answers the command id that ended it. `message` is
  // plain text (it may quote a server), never markup: no link can be planted
  // through it. May raise Common::Error when the dialog cannot be shown.
  virtual int AskRetryConnection(const std::wstring& title, const std::wstring& message,
                                 const std::wstring& secondCaption) = 0;
};

}  // namespace OrvaInstaller
