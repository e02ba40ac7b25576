#pragma once
#include <functional>

#include "msi/install/messages_callback.h"
#include "platform/window/window_types.h"

// The wizard's answers to the questions and messages of an MSI run. The run
// calls it on its installing thread; every question is an interaction dialog
// made and run on the UI thread through the wizard's WM_USER+11 request, and
// the calling thread waits for the pressed button, mapped to the run's
// answer (ToInteractionResult). A dialog that cannot be made raises its
// error on the calling thread.
//
// Outside text (MSI messages, custom actions' questions, error texts) is
// shown as plain text: it cannot plant a link.
//
// Files in use: a list that names one of the agent's own processes
// ("catalog_browser") answers continue at once; one that names explorer.exe
// (any case) asks only the explorer question (RESTART, RETRY, CANCEL), where
// a dialog closed without a button counts as CANCEL, so nothing is restarted
// without the user's word; a list of only blanks answers continue; any other
// list asks RETRY, CONTINUE or CANCEL below the explanation.
namespace OrvaInstaller {

class InstallationMessagesDialogs : public EnterpriseInstaller::Msi::MessagesCallback {
 public:
  // `hostWindow` answers the wizard's host window at the time of a question.
  explicit InstallationMessagesDialogs(std::function<Platform::HWND()> hostWindow);

  // RETRY, IGNORE, CANCEL titled "Not enough free space.".
  EnterpriseInstaller::Msi::MessageAnswer OnOutOfDiskSpace(const std::wstring& text) override;
  // The warning as a message box of the type's buttons (message_box_dialog.h).
  int OnWarning(const std::wstring& text, std::uint32_t type) override;
  EnterpriseInstaller::Msi::MessageAnswer OnFilesInUse(const std::wstring& text) override;
  // Type exactly 5 (retry and cancel, no icon bits): RETRY, CANCEL; any other
  // type: OK only, answered as the plain acknowledgement.
  EnterpriseInstaller::Msi::MessageAnswer OnError(const std::wstring& text, std::uint32_t type) override;
  // OK with the error's display text; the answer is dropped.
  void OnCommonError(const Common::Error& error) override;
  // RETRY, CANCEL titled "Required Services".
  EnterpriseInstaller::Msi::MessageAnswer OnRequireServices(const std::wstring& text) override;
  // OK with the full text of the chain; the answer is dropped.
  void OnFatalError(const Common::Error& error) override;
  // Kind 0: RETRY, IGNORE, CANCEL; kind 8: RETRY, IGNORE; any other kind
  // raises the internal error 0x624E20 (made on the UI thread, raised here).
  EnterpriseInstaller::Msi::MessageAnswer NeedInteraction(const std::wstring& title, const std::wstring& text,
                                                          std::uint32_t kind) override;

  // The interaction kinds NeedInteraction knows.
  static constexpr std::uint32_t kRetryIgnoreCancelKind = 0;
  static constexpr std::uint32_t kRetryIgnoreKind = 8;

 private:
  EnterpriseInstaller::Msi::MessageAnswer AskExplorerRestart();

  std::function<Platform::HWND()> hostWindow_;
};

}  // namespace OrvaInstaller
