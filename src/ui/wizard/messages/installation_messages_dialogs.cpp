/*
 * Puts the messages of an MSI run to the user and turns the pressed button into the run's answer.
 * Each question that needs the user goes through Ask, which sends a dialog factory to the host
 * window and returns the command id; ToInteractionResult or the message box's own mapping then
 * translates it. Only the files-in-use question may be answered without a dialog. The object holds
 * nothing but the window source, so no question depends on an earlier one.
 */
#include "ui/wizard/messages/installation_messages_dialogs.h"

#include "core/error/error_display_text.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/messages/files_in_use.h"
#include "ui/wizard/messages/interaction_result.h"
#include "ui/wizard/messages/message_box_dialog.h"
#include "ui/wizard/relay/dialog_request.h"

namespace OrvaInstaller {

using EnterpriseInstaller::Msi::MessageAnswer;

namespace {

// Compared with the whole type, not with its low four bits: 0x15, the same buttons with an error
// icon, does not match and gets the OK dialog.
constexpr std::uint32_t kRetryCancelType = 5;

const wchar_t* MessagesText(Common::MessageKey key) { return Common::GetLocalizedString(key); }

// Blocks until the dialog has ended. The factories below rely on this, as they capture the
// caller's strings and errors by reference and run on another thread while the caller's frame is
// still alive.
std::intptr_t Ask(const std::function<Platform::HWND()>& host, DialogFactory factory) {
  return RequestDialog(host(), kInteractionDialogRequest, std::move(factory));
}

}  // namespace

InstallationMessagesDialogs::InstallationMessagesDialogs(std::function<Platform::HWND()> hostWindow)
    : hostWindow_(std::move(hostWindow)) {
  if (!hostWindow_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

MessageAnswer InstallationMessagesDialogs::OnOutOfDiskSpace(const std::wstring& text) {
  return ToInteractionResult(Ask(hostWindow_, [&text] {
    return MakeThreeButtonRetryDialog(MessagesText(Common::Msg::MsiNotEnoughFreeSpace), WTLWidgets::EscapeLinkMarkup(text));
  }));
}

int InstallationMessagesDialogs::OnWarning(const std::wstring& text, std::uint32_t type) {
  // The box supplies both halves: the factory for the dialog and the function that turns its
  // command id back into a Win32 result. OnWarning returns that number itself, so
  // ToInteractionResult has no part here.
  const MessageBoxDialog box = MakeMessageBoxDialog(text, type);
  return box.result(Ask(hostWindow_, box.factory));
}

MessageAnswer InstallationMessagesDialogs::OnFilesInUse(const std::wstring& text) {
  // The order decides mixed lists: one that names both catalog_browser and explorer.exe continues
  // without a question, since this test comes first.
  if (NamesIgnoredFileUser(text)) return MessageAnswer::Continue;
  if (FindExplorerLine(text)) return AskExplorerRestart();
  std::wstring processes = text;
  TrimInPlace(processes);
  // Tested after trimming, so a list such as " \r\n" counts as empty and brings up no question
  // without names.
  if (processes.empty()) return MessageAnswer::Continue;
  return ToInteractionResult(Ask(hostWindow_, [&processes] {
    return MakeRetryContinueCancelDialog(MessagesText(Common::Msg::MsiFilesInUse), MakeFilesInUseQuestionText(processes));
  }));
}

MessageAnswer InstallationMessagesDialogs::AskExplorerRestart() {
  const std::intptr_t pressed = Ask(hostWindow_, [] {
    return MakeRestartRetryCancelDialog(MessagesText(Common::Msg::MsiExplorerUsesFiles), MakeExplorerQuestionText());
  });
  // RESTART shares its id with OK (kConfirmCommand); a dialog closed without
  // a button must not count as consent to restart explorer.exe.
  if (pressed == 0) return MessageAnswer::Cancel;
  // RESTART arrives as kConfirmCommand and becomes None, so for this question the run has to read
  // None as consent to the restart; RETRY and CANCEL map as usual.
  return ToInteractionResult(pressed);
}

MessageAnswer InstallationMessagesDialogs::OnError(const std::wstring& text, std::uint32_t type) {
  return ToInteractionResult(Ask(hostWindow_, [&text, type] {
    const wchar_t* title = MessagesText(Common::Msg::WizardErrorTitle);
    const std::wstring shown = WTLWidgets::EscapeLinkMarkup(text);
    return type == kRetryCancelType ? MakeRetryCancelDialog(title, shown) : MakeMessageDialog(title, shown);
  }));
}

void InstallationMessagesDialogs::OnCommonError(const Common::Error& error) {
  Ask(hostWindow_, [&error] {
    return MakeMessageDialog(MessagesText(Common::Msg::WizardErrorTitle), WTLWidgets::EscapeLinkMarkup(GetErrorDisplayText(error)));
  });
}

MessageAnswer InstallationMessagesDialogs::OnRequireServices(const std::wstring& text) {
  return ToInteractionResult(Ask(hostWindow_, [&text] {
    return MakeRetryCancelDialog(MessagesText(Common::Msg::MsiRequiredServices), WTLWidgets::EscapeLinkMarkup(text));
  }));
}

void InstallationMessagesDialogs::OnFatalError(const Common::Error& error) {
  Ask(hostWindow_, [&error] {
    return MakeMessageDialog(MessagesText(Common::Msg::WizardFatalError), WTLWidgets::EscapeLinkMarkup(error.GetFullText()));
  });
}

MessageAnswer InstallationMessagesDialogs::NeedInteraction(const std::wstring& title, const std::wstring& text,
                                                           std::uint32_t kind) {
  // The kind is checked inside the factory, so an unknown one is found only when the request is
  // carried out, and no dialog is made for it.
  return ToInteractionResult(Ask(hostWindow_, [&title, &text, kind]() -> std::shared_ptr<BaseDialog> {
    const std::wstring shown = WTLWidgets::EscapeLinkMarkup(text);
    if (kind == kRetryIgnoreCancelKind) return MakeThreeButtonRetryDialog(title, shown);
    if (kind == kRetryIgnoreKind) return MakeRetryIgnoreDialog(title, shown);
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }));
}

}  // namespace OrvaInstaller
