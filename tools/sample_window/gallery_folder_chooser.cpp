// The program's folder chooser, opened on a folder of the gallery's machine.

#include "gallery_wizard_pages.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/files/file_names.h"
#include "platform/window/message_loop.h"
#include "ui/wizard/settings/folder_chooser_dialog.h"

namespace SampleWindow {

namespace {

// A parent comes before its subfolders, because CreateDirectoryW makes only the last part of a
// path.
constexpr const wchar_t* kGalleryChooserFolders[] = {L"C:\\Program Files", L"C:\\Program Files\\Common Files",
                                                     L"C:\\Program Files\\Quorbel", L"C:\\Program Files\\Reference Assemblies"};

class FolderChooserWindow : public GalleryWindow {
 public:
  Platform::HWND Create() override {
    // Made if missing, so that the picture lists the same folders on any machine.
    for (const wchar_t* folder : kGalleryChooserFolders) Platform::CreateDirectoryW(folder);
    dialog_ = std::make_unique<OrvaInstaller::FolderChooserDialog>(
        Common::GetLocalizedString(Common::Msg::FolderPageBrowseTitle));
    const std::int32_t width = dialog_->GetCurrentWidth();
    // The rectangle has the dialog's own size, with the height worked out for the width just read,
    // and is set before Create, which gets no owner window.
    dialog_->SetOwnerRect({0, 0, width, dialog_->GetLayoutHeight(width)});
    Platform::HWND window = dialog_->Create(nullptr);
    // The folder opened is the parent of the other three, so they appear in the list. Without a
    // window this step is skipped and the null goes back to the caller.
    if (window) dialog_->Open(L"C:\\Program Files");
    return window;
  }
  // Uses the dialog that Create made, so Create has to come first.
  std::intptr_t Run() override { return Platform::RunModalLoop(dialog_->GetHostWindow()); }

 private:
  std::unique_ptr<OrvaInstaller::FolderChooserDialog> dialog_;
};

std::unique_ptr<GalleryWindow> FolderChooser() { return std::make_unique<FolderChooserWindow>(); }

}  // namespace

// Only the function's address is stored, so listing the pages creates no folders and no dialog.
std::vector<GalleryWindowPage> FolderChooserWindows() { return {{"dialog-folder-chooser", &FolderChooser}}; }

}  // namespace SampleWindow
