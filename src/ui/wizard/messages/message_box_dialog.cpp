#include "ui/wizard/messages/message_box_dialog.h"

#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/dialogs/dialog_commands.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"

namespace OrvaInstaller {
namespace {

// Win32 message box button groups and results.
constexpr std::uint32_t kMbOkCancel = 1;
constexpr std::uint32_t kMbAbortRetryIgnore = 2;
constexpr std::uint32_t kMbYesNoCancel = 3;
constexpr std::uint32_t kMbYesNo = 4;
constexpr std::uint32_t kMbRetryCancel = 5;
constexpr int kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7;

}  // namespace

MessageBoxDialog MakeMessageBoxDialog(const std::wstring& text, std::uint32_t type) {
  const std::wstring shown = WTLWidgets::EscapeLinkMarkup(text);
  using Factory = std::shared_ptr<InteractionDialog> (*)(const std::wstring&, const std::wstring&);
  const auto make = [shown](Factory factory) { return [factory, shown] { return factory(L"", shown); }; };
  // A closed box answers what its cancel (or only) button would.
  switch (type & 0xF) {
    case kMbOkCancel:
    case kMbYesNoCancel:
      return {make(&MakeConfirmationDialog),
              [type](std::intptr_t id) {
                if (id == kConfirmCommand) return (type & 0xF) == kMbOkCancel ? kIdOk : kIdYes;
                return kIdCancel;
              }};
    case kMbAbortRetryIgnore:
      return {make(&MakeThreeButtonRetryDialog), [](std::intptr_t id) {
                return id == kRetryCommand ? kIdRetry : id == kIgnoreCommand ? kIdIgnore : kIdAbort;
              }};
    case kMbYesNo:
      return {make(&MakeConfirmationDialog), [](std::intptr_t id) { return id == kConfirmCommand ? kIdYes : kIdNo; }};
    case kMbRetryCancel:
      return {make(&MakeRetryCancelDialog), [](std::intptr_t id) { return id == kRetryCommand ? kIdRetry : kIdCancel; }};
    default:
      return {[shown] { return MakeMessageDialog(L"", shown); }, [](std::intptr_t) { return kIdOk; }};
  }
}

}  // namespace OrvaInstaller
