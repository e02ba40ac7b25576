/*
 * Makes the installer's standard questions by pairing fixed command ids with captions from the
 * catalog. Each factory passes its list of buttons to MakeWithButtons, which builds the dialog in
 * the order InteractionDialog needs and returns it ready to run. Nothing is shown here, and the
 * caller tells the answers apart by id, not by caption.
 */
#include "ui/wizard/dialogs/interaction_dialog_factories.h"

#include <initializer_list>
#include <utility>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

using Button = std::pair<std::uint32_t, Common::MessageKey>;

// Keeps the order of calls in one place: all AddButton calls in list order, which is the order on
// screen, then CreateButtons once. The list must not be empty, because CreateButtons divides by
// the number of buttons.
std::shared_ptr<InteractionDialog> MakeWithButtons(const std::wstring& title, const std::wstring& text,
                                                   const std::wstring& logPath, std::initializer_list<Button> buttons) {
  auto dialog = std::make_shared<InteractionDialog>(nullptr, title, text, logPath);
  for (const Button& button : buttons) dialog->AddButton(button.first, Common::GetLocalizedString(button.second));
  dialog->CreateButtons();
  return dialog;
}

// Buttons shared by several dialogs. They hold the message key, not the text, so the caption is
// looked up when a dialog is made.
const Button kOk{kConfirmCommand, Common::Msg::DialogOk};
const Button kCancel{kCancelCommand, Common::Msg::DialogCancel};
const Button kRetry{kRetryCommand, Common::Msg::DialogRetry};
const Button kContinue{kContinueCommand, Common::Msg::DialogContinue};
const Button kIgnore{kIgnoreCommand, Common::Msg::DialogIgnore};

}  // namespace

// The one factory that passes a log path on; the others give an empty one and so have no "Open
// log" link.
std::shared_ptr<InteractionDialog> MakeMessageDialog(const std::wstring& title, const std::wstring& text,
                                                     const std::wstring& logPath) {
  return MakeWithButtons(title, text, logPath, {kOk});
}

std::shared_ptr<InteractionDialog> MakeExitWizardDialog(const std::wstring& title, const std::wstring& text) {
  // The exit question has a CANCEL entry of its own in the catalog.
  return MakeWithButtons(title, text, {},
                         {{kQuitCommand, Common::Msg::DialogQuit}, {kCancelCommand, Common::Msg::DialogQuitCancel}});
}

// Returns kRestartCommand, whereas the three-button dialog below returns kConfirmCommand under the
// same RESTART caption. A caller that switches from one to the other must change the id it tests.
std::shared_ptr<InteractionDialog> MakeRestartDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {{kRestartCommand, Common::Msg::DialogRestart}, kCancel});
}

std::shared_ptr<InteractionDialog> MakeRestartRetryCancelDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {{kConfirmCommand, Common::Msg::DialogRestart}, kRetry, kCancel});
}

std::shared_ptr<InteractionDialog> MakeRetryCancelDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {kRetry, kCancel});
}

std::shared_ptr<InteractionDialog> MakeRetryContinueCancelDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {kRetry, kContinue, kCancel});
}

// Has no CANCEL button, yet closing the window still yields 0, so callers have three results to
// handle, not two.
std::shared_ptr<InteractionDialog> MakeTwoButtonRetryDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {kRetry, kContinue});
}

std::shared_ptr<InteractionDialog> MakeThreeButtonRetryDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {kRetry, kIgnore, kCancel});
}

std::shared_ptr<InteractionDialog> MakeRetryIgnoreDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {}, {kRetry, kIgnore});
}

// YES and NO reuse the ids of OK and CANCEL, so a caller can test for kConfirmCommand alone and
// treat NO and a closed window alike.
std::shared_ptr<InteractionDialog> MakeConfirmationDialog(const std::wstring& title, const std::wstring& text) {
  return MakeWithButtons(title, text, {},
                         {{kConfirmCommand, Common::Msg::DialogYes}, {kCancelCommand, Common::Msg::DialogNo}});
}

}  // namespace OrvaInstaller
