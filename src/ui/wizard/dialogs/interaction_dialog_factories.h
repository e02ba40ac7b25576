#pragma once
#include <memory>
#include <string>

#include "ui/wizard/dialogs/interaction_dialog.h"

// The ten ready-made interaction dialogs, each with its fixed buttons (left
// to right, caption and the id the run returns). The text is link markup:
// outside words go through WTLWidgets::EscapeLinkMarkup first. Run them with
// the wizard's RunModalDialog, or from another thread through WM_USER+11.
namespace OrvaInstaller {

// OK 13. With a log path the dialog also offers "Open log".
std::shared_ptr<InteractionDialog> MakeMessageDialog(const std::wstring& title, const std::wstring& text,
                                                     const std::wstring& logPath = {});
// QUIT 170, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeExitWizardDialog(const std::wstring& title, const std::wstring& text);
// RESTART 149, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeRestartDialog(const std::wstring& title, const std::wstring& text);
// RESTART 13, RETRY 20, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeRestartRetryCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY 20, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeRetryCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY 20, CONTINUE 21, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeRetryContinueCancelDialog(const std::wstring& title, const std::wstring& text);
// RETRY 20, CONTINUE 21.
std::shared_ptr<InteractionDialog> MakeTwoButtonRetryDialog(const std::wstring& title, const std::wstring& text);
// RETRY 20, IGNORE 178, CANCEL 12.
std::shared_ptr<InteractionDialog> MakeThreeButtonRetryDialog(const std::wstring& title, const std::wstring& text);
// RETRY 20, IGNORE 178.
std::shared_ptr<InteractionDialog> MakeRetryIgnoreDialog(const std::wstring& title, const std::wstring& text);
// YES 13, NO 12.
std::shared_ptr<InteractionDialog> MakeConfirmationDialog(const std::wstring& title, const std::wstring& text);

}  // namespace OrvaInstaller
