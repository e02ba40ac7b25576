#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/wizard/dialogs/interaction_dialog.h"

// A warning of an MSI run in the shape of a Windows message box: the button
// group of its type (MB_OK ... MB_CANCELTRYCONTINUE, the low four bits) and
// the icon of its icon group (MB_ICONERROR, MB_ICONQUESTION, MB_ICONWARNING,
// MB_ICONINFORMATION, the next four bits; none for another value; other bits
// are ignored), every button of the group shown in the interaction dialog,
// and the pressed one answered as the message box's own result (IDOK 1 ...
// IDCONTINUE 11), unchanged. A box closed without a button answers IDCANCEL
// when it has a Cancel button, else IDOK, IDABORT or IDNO.
// The window system has no message box of its own, and this keeps the
// warning in the installer's look, on the UI thread.
namespace OrvaInstaller {

struct MessageBoxDialog {
  // Makes the dialog (UI thread); `text` is plain text, escaped here.
  std::function<std::shared_ptr<InteractionDialog>()> factory;
  // The message box result of the command id that ended it (0 when closed).
  std::function<int(std::intptr_t commandId)> result;
};

MessageBoxDialog MakeMessageBoxDialog(const std::wstring& text, std::uint32_t type);

}  // namespace OrvaInstaller
