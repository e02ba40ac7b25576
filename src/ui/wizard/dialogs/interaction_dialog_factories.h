#pragma once
#include <memory>
#include <string>

#include "ui/wizard/dialogs/interaction_dialog.h"
#include "ui/wizard/ids/command_ids.h"

// The ten ready-made interaction dialogs, each with its fixed buttons (left
// to right, caption and the id the run returns). The text is link markup:
// outside words go through WTLWidgets::EscapeLinkMarkup first. Run them with
// the wizard's RunModalDialog, or from another thread through
// kInteractionDialogRequest.
namespace OrvaInstaller {

// OK (kConfirmCommand). With a log path the dialog also offers "Open log".
std::shared_ptr<InteractionDialog> MakeMessageDialog(const std::wstring& title, const std::wstring& text,
                                                     const std::wstring& logPath = {});
// QUIT (kQuitCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeExitWizardDialog(const std::wstring& title, const std::wstring& text);
// RESTART (kRestartCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeRestartDialog(const std::wstring& title, const std::wstring& text);
// RESTART (kConfirmCommand), RETRY (kRetryCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeRestartRetryCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY (kRetryCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeRetryCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY (kRetryCommand), CONTINUE (kContinueCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeRetryContinueCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY (kRetryCommand), CONTINUE (kContinueCommand).
std::shared_ptr<InteractionDialog> MakeTwoButtonRetryDialog(const std::wstring& title, const std::wstring& text);
// RETRY (kRetryCommand), IGNORE (kIgnoreCommand), CANCEL (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeThreeButtonRetryDialog(const std::wstring& title, const std::wstring& text);
// RETRY (kRetryCommand), IGNORE (kIgnoreCommand).
std::shared_ptr<InteractionDialog> MakeRetryIgnoreDialog(const std::wstring& title, const std::wstring& text);
// YES (kConfirmCommand), NO (kCancelCommand).
std::shared_ptr<InteractionDialog> MakeConfirmationDialog(const std::wstring& title, const std::wstring& text);

}  // namespace OrvaInstaller
