/*
 * Builds an interaction dialog that stands in for a Windows message box and maps its button back
 * to the Win32 result. The type is split into its icon bits and its button bits, each looked up on
 * its own. The buttons get command ids offset from kFirstMessageBoxResultCommand, and the result
 * function takes the same offset off again, so the two lambdas must stay in step.
 */
#include "ui/wizard/messages/message_box_dialog.h"

#include <vector>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {
namespace {

// The program's images for the icon groups.
constexpr std::uint32_t kErrorIcon = 2024;
constexpr std::uint32_t kQuestionIcon = 2026;
constexpr std::uint32_t kWarningIcon = 1948;
constexpr std::uint32_t kInformationIcon = 1992;

// The image of the type's icon group; 0: none.
std::uint32_t IconOfType(std::uint32_t type) {
  // Type 0x34 gives 0x30 here, the warning icon, while ButtonsOfType reads the 4 and gives Yes and
  // No.
  switch (type & 0xF0) {
    case 0x10:  // MB_ICONERROR
      return kErrorIcon;
    case 0x20:  // MB_ICONQUESTION
      return kQuestionIcon;
    case 0x30:  // MB_ICONWARNING
      return kWarningIcon;
    case 0x40:  // MB_ICONINFORMATION
      return kInformationIcon;
    default:
      return 0;
  }
}

// Win32 message box results.
constexpr int kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7,
              kIdTryAgain = 10, kIdContinue = 11;
// One button: the Win32 number it answers and the catalog key of its caption.
struct BoxButton {
  int result;
  Common::MessageKey caption;
};

struct BoxButtons {
  std::vector<BoxButton> buttons;
  int closed;  // what a box closed without a button answers
};

// The order within each list is the order in which the buttons are added to the dialog.
BoxButtons ButtonsOfType(std::uint32_t type) {
  namespace Msg = Common::Msg;
  const BoxButton ok{kIdOk, Msg::DialogOk}, cancel{kIdCancel, Msg::DialogCancel};
  const BoxButton retry{kIdRetry, Msg::DialogRetry}, yes{kIdYes, Msg::DialogYes}, no{kIdNo, Msg::DialogNo};
  switch (type & 0xF) {
    case 1:  // MB_OKCANCEL
      return {{ok, cancel}, kIdCancel};
    case 2:  // MB_ABORTRETRYIGNORE
      return {{{kIdAbort, Msg::MessageBoxAbort}, retry, {kIdIgnore, Msg::DialogIgnore}}, kIdAbort};
    case 3:  // MB_YESNOCANCEL
      return {{yes, no, cancel}, kIdCancel};
    case 4:  // MB_YESNO
      return {{yes, no}, kIdNo};
    case 5:  // MB_RETRYCANCEL
      return {{retry, cancel}, kIdCancel};
    case 6:  // MB_CANCELTRYCONTINUE
      return {{cancel, {kIdTryAgain, Msg::MessageBoxTryAgain}, {kIdContinue, Msg::DialogContinue}}, kIdCancel};
    default:  // MB_OK and the undefined groups
      return {{ok}, kIdOk};
  }
}

}  // namespace

MessageBoxDialog MakeMessageBoxDialog(const std::wstring& text, std::uint32_t type) {
  const std::wstring shown = WTLWidgets::EscapeLinkMarkup(text);
  const BoxButtons box = ButtonsOfType(type);
  // Both lambdas hold copies, since they are called after this function has returned, the factory
  // on the UI thread.
  return {[shown, box, icon = IconOfType(type)] {
            auto dialog = std::make_shared<InteractionDialog>(nullptr, L"", shown, L"", icon);
            for (const BoxButton& button : box.buttons) {
              dialog->AddButton(kFirstMessageBoxResultCommand + static_cast<std::uint32_t>(button.result),
                                Common::GetLocalizedString(button.caption));
            }
            dialog->CreateButtons();
            return dialog;
          },
          [closed = box.closed](std::intptr_t id) {
            // Results start at 1, so a real button lies strictly above the base. In a Yes/No box,
            // Yes comes back as base + 6 and gives 6; a closed box comes back as 0 and gives
            // `closed`, here 7 for No.
            return id > static_cast<std::intptr_t>(kFirstMessageBoxResultCommand)
                       ? static_cast<int>(id - kFirstMessageBoxResultCommand)
                       : closed;
          }};
}

}  // namespace OrvaInstaller
