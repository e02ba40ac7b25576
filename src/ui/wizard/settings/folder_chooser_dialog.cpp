#include "ui/wizard/settings/folder_chooser_dialog.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/label.h"
#include "ui/wizard/dialogs/dialog_commands.h"
#include "ui/wizard/dialogs/dialog_frame.h"
#include "ui/wizard/settings/machine_folders.h"

namespace OrvaInstaller {

namespace {

// One line for the folder pages' titles at the dialog's width.
constexpr float kChooserTitlePoints = 12;
constexpr float kChooserTextPoints = 10;
constexpr float kChooserButtonPoints = 11;
constexpr std::int32_t kChooserWidth = 480;
constexpr std::int32_t kChooserListHeight = 240;

std::int32_t ChooserX(std::int32_t value) { return WTLWidgets::ScaleX(WTLWidgets::GetScreenDpi(), value); }
std::int32_t ChooserY(std::int32_t value) { return WTLWidgets::ScaleY(WTLWidgets::GetScreenDpi(), value); }

}  // namespace

FolderChooserDialog::FolderChooserDialog(const std::wstring& title) : BaseDialog(nullptr) {
  debugName_ = L"::FolderChooserDialog";
  const DesignSizes& sizes = GetDesignSizes();
  const std::int32_t inner = DialogWidth() - 2 * sizes.DialogPadding;
  SetBackgroundColour(BackgroundColour);
  SetWidth(DialogWidth());
  SetFixedWidth(DialogWidth());

  AddDialogTitleBand(*this, title, kChooserTitlePoints);

  auto* pathRow = new WTLWidgets::ObjectHorizontalPacker(this);
  pathRow->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, ChooserY(8));
  pathRow->Show();
  up_ = WidgetFactory::CreateLinkButton(pathRow, Common::GetLocalizedString(Common::Msg::FolderChooserUp),
                                        kFolderChooserUpCommand);
  up_->Show();
  pathRow->AddSpacer(ChooserX(16), 0, 0);
  WTLWidgets::Label* pathLine = WidgetFactory::CreateLabel(pathRow, L"");
  pathLine->SetFontSize(kChooserTextPoints);
  pathLine->Show();
  pathLine_ = pathLine;

  auto* frame = new WTLWidgets::ObjectVerticalPacker(this);
  frame->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  frame->Show();
  list_ = new SolidBarScrollArea(frame);
  list_->SetBackgroundColour(White);
  list_->SetWidth(inner);
  list_->SetFixedWidth(inner);
  list_->SetHeight(ChooserY(kChooserListHeight));
  list_->SetFixedHeight(ChooserY(kChooserListHeight));
  list_->Show();
  list_->AddSpacer(0, ChooserY(4), 0);

  auto* buttons = new WTLWidgets::ObjectHorizontalPacker(this);
  buttons->SetPadding(sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding);
  buttons->Show();
  const std::int32_t share = (inner - sizes.DialogButtonGap) / 2;
  ok_ = WidgetFactory::CreateAlternateButton(buttons, Common::GetLocalizedString(Common::Msg::DialogOk),
                                             kConfirmCommand, share, share, sizes.DialogButtonHeight,
                                             kChooserButtonPoints, GetFontFamilies().FontFamily);
  buttons->AddSpacer(sizes.DialogButtonGap, 0, 0);
  cancel_ = WidgetFactory::CreateAlternateButton(buttons, Common::GetLocalizedString(Common::Msg::DialogCancel),
                                                 kCancelCommand, share, share, sizes.DialogButtonHeight,
                                                 kChooserButtonPoints, GetFontFamilies().FontFamily);
  Open(L"");
}

std::int32_t FolderChooserDialog::DialogWidth() const { return ChooserX(kChooserWidth); }

void FolderChooserDialog::Open(const std::wstring& folder) {
  folder_ = folder;
  entries_ = folder.empty() ? ListDriveRoots() : ListSubfolders(folder);
  // The row pressed to get here is still in its click: its generation is
  // only hidden now and goes at the next change of folder.
  for (WTLWidgets::Object* line : retiredLines_) delete line;
  retiredLines_ = std::move(lines_);
  lines_.clear();
  for (WTLWidgets::Object* line : retiredLines_) line->Hide();
  rows_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    auto* line = new WTLWidgets::ObjectVerticalPacker(list_);
    line->SetPadding(ChooserX(8), ChooserX(8), ChooserY(2), ChooserY(2));
    line->Show();
    lines_.push_back(line);
    WTLWidgets::Object* row = WidgetFactory::CreateLinkButton(
        line, entries_[i], static_cast<std::uint32_t>(kFirstFolderRowCommand + i));
    row->SetTextAlignment(Platform::TextAlign::Near);
    row->Show();
    rows_.push_back(row);
  }
  pathLine_->SetText(folder.empty() ? Common::GetLocalizedString(Common::Msg::FolderChooserDrives) : folder);
  up_->SetEnabled(!folder.empty());
  ok_->SetEnabled(!folder.empty());
  if (GetHostWindow()) {
    Relayout();
    list_->ScrollToTop();
    Redraw();
  }
}

std::intptr_t FolderChooserDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  FitAndCentreOnOwner(*this, DialogWidth());
  Arrange();
  return 0;
}

bool FolderChooserDialog::OnCommand(std::uint32_t id, bool) {
  if (id == kDragCommand) {
    Platform::SendMessageW(GetHostWindow(), Platform::Win32::WM_SYSCOMMAND, kMoveByCaption, 0);
  } else if (id == kFolderChooserUpCommand) {
    Open(ParentFolder(folder_));
  } else if (id == kConfirmCommand || id == kCancelCommand) {
    EndDialog(id);
  } else if (id >= kFirstFolderRowCommand && id - kFirstFolderRowCommand < entries_.size()) {
    const std::wstring& entry = entries_[id - kFirstFolderRowCommand];
    Open(folder_.empty() ? entry : ChildFolder(folder_, entry));
  }
  return true;
}

}  // namespace OrvaInstaller
