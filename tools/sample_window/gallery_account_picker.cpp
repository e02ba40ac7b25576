// The program's account picker over the gallery machine's users, one of them
// chosen.

#include "gallery_wizard_pages.h"

#include "platform/security/accounts.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/wizard/accounts/account_picker_dialog.h"

namespace SampleWindow {

namespace {

constexpr const wchar_t* kGalleryPickerUsers[] = {L"backup-svc", L"sql-agent"};
// The leading backslash makes the match cover a whole user name: a row ending in "\backup-svc"
// fits, one ending in "\old-backup-svc" does not.
constexpr wchar_t kGalleryPickerChosen[] = L"\\backup-svc";

class AccountPickerWindow : public GalleryWindow {
 public:
  Platform::HWND Create() override {
    // Made if missing, so that the picture lists the same users on any machine.
    for (const wchar_t* user : kGalleryPickerUsers) Platform::AddLocalUser(user, L"", {L"Users"});
    dialog_ = std::make_unique<OrvaInstaller::AccountPickerDialog>(false,
                                                                   OrvaInstaller::AccountPickerSources::ThisMachine());
    const std::int32_t width = dialog_->GetCurrentWidth();
    // The height depends on the width, so the width is read first. The rectangle stands in for an
    // owner window, as Create gets none.
    dialog_->SetOwnerRect({0, 0, width, dialog_->GetLayoutHeight(width)});
    Platform::HWND window = dialog_->Create(nullptr);
    // The rows are pressed through window messages, so this has to wait until the window exists.
    if (window) Choose(window);
    return window;
  }
  // Needs a Create before it, which is what fills dialog_.
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  // A press on the chosen user's row, as a person's.
  void Choose(Platform::HWND window) {
    const std::wstring suffix = kGalleryPickerChosen;
    for (WTLWidgets::Object* row : dialog_->GetRows()) {
      const std::wstring text = row->GetText();
      // The length is tested first because the subtraction is unsigned: a text of 5 characters
      // minus the suffix's 11 would wrap to a huge position, and compare would throw.
      if (text.size() < suffix.size() || text.compare(text.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
      const Platform::LPARAM point = Platform::MakePointParam(row->GetX() + 4, row->GetY() + row->GetContentHeight() / 2);
      // SendMessageW returns once the message is handled, so the press is complete before the
      // release, and the choice before Create returns.
      Platform::SendMessageW(window, Platform::Win32::WM_LBUTTONDOWN, 0, point);
      Platform::SendMessageW(window, Platform::Win32::WM_LBUTTONUP, 0, point);
      return;
    }
  }

  std::unique_ptr<OrvaInstaller::AccountPickerDialog> dialog_;
};

std::unique_ptr<GalleryWindow> AccountPicker() { return std::make_unique<AccountPickerWindow>(); }

}  // namespace

std::vector<GalleryWindowPage> AccountPickerWindows() { return {{"dialog-account-picker", &AccountPicker}}; }

}  // namespace SampleWindow
