/*
 * Shows a scrolling list of pressable rows above OK and CANCEL, with a line of text and an
 * optional link over it. The constructor builds the fixed parts, and ShowRows swaps the list's
 * contents, before the window exists or while it is open. OnCommand sorts the ids: OK and CANCEL
 * end the dialog, while the link and the rows go to OnLineLink and OnRowPressed and leave it open.
 * Changes made before the window exists are laid out later by OnInitDialog.
 */
#include "ui/wizard/dialogs/list_dialog.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/dialogs/dialog_frame.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

// One line for the titles of the folder pages at the dialog's width.
constexpr float kListTitlePoints = 12;
constexpr float kListTextPoints = 10;
constexpr float kListButtonPoints = 11;
constexpr std::int32_t kListDialogWidth = 480;
constexpr std::int32_t kListHeight = 240;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

}  // namespace

// Without a link lineLink_ stays null and the text starts at the left edge of its row.
ListDialog::ListDialog(const std::wstring& title, const std::optional<LineLink>& link) : BaseDialog(nullptr) {
  const DesignSizes& sizes = GetDesignSizes();
  const std::int32_t inner = DialogWidth() - 2 * sizes.DialogPadding;
  SetBackgroundColour(BackgroundColour);
  SetWidth(DialogWidth());
  SetFixedWidth(DialogWidth());

  AddDialogTitleBand(*this, title, kListTitlePoints);

  auto* lineRow = new WTLWidgets::ObjectHorizontalPacker(this);
  lineRow->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, ScreenY(8));
  lineRow->Show();
  if (link) {
    lineLink_ = WidgetFactory::CreateLinkButton(lineRow, link->text, link->command);
    lineLink_->Show();
    lineLinkCommand_ = link->command;
    lineRow->AddSpacer(ScreenX(16), 0, 0);
  }
  line_ = WidgetFactory::CreateLabel(lineRow, L"");
  line_->SetFontSize(kListTextPoints);
  line_->Show();

  auto* frame = new WTLWidgets::ObjectVerticalPacker(this);
  frame->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  frame->Show();
  list_ = new SolidBarScrollArea(frame);
  list_->SetBackgroundColour(White);
  list_->SetWidth(inner);
  list_->SetFixedWidth(inner);
  list_->SetHeight(ScreenY(kListHeight));
  list_->SetFixedHeight(ScreenY(kListHeight));
  list_->Show();
  // Belongs to the list itself and is not kept in lines_, so this gap above the first row outlasts
  // each change of rows.
  list_->AddSpacer(0, ScreenY(4), 0);

  auto* buttons = new WTLWidgets::ObjectHorizontalPacker(this);
  buttons->SetPadding(sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding);
  buttons->Show();
  // Two equal halves of the inner width less the gap: (432 - 16) / 2 = 208 design units. Using it
  // as both minimum and maximum keeps the buttons equal whatever their captions.
  const std::int32_t share = (inner - sizes.DialogButtonGap) / 2;
  ok_ = WidgetFactory::CreateAlternateButton(buttons, Common::GetLocalizedString(Common::Msg::DialogOk),
                                             kConfirmCommand, share, share, sizes.DialogButtonHeight,
                                             kListButtonPoints, GetFontFamilies().FontFamily);
  buttons->AddSpacer(sizes.DialogButtonGap, 0, 0);
  cancel_ = WidgetFactory::CreateAlternateButton(buttons, Common::GetLocalizedString(Common::Msg::DialogCancel),
                                                 kCancelCommand, share, share, sizes.DialogButtonHeight,
                                                 kListButtonPoints, GetFontFamilies().FontFamily);
}

std::int32_t ListDialog::DialogWidth() const { return ScreenX(kListDialogWidth); }

// Replaces the rows and the note under them. Two generations of lines exist at a time: if the
// calls show A, B and C in turn, the second hides A, and the third deletes A and hides B.
void ListDialog::ShowRows(const std::vector<std::wstring>& texts, const std::wstring& note) {
  // The row pressed to get here is still in its click: its generation is
  // only hidden now and goes at the next change of rows.
  for (WTLWidgets::Object* line : retiredLines_) delete line;
  retiredLines_ = std::move(lines_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before new lines
  // go in.
  lines_.clear();
  for (WTLWidgets::Object* line : retiredLines_) line->Hide();
  // These point into the generation just hidden. Clearing them keeps OnCommand from counting old
  // rows and note_ from outliving its label.
  rows_.clear();
  note_ = nullptr;
  auto addLine = [this] {
    auto* line = new WTLWidgets::ObjectVerticalPacker(list_);
    line->SetPadding(ScreenX(8), ScreenX(8), ScreenY(2), ScreenY(2));
    line->Show();
    lines_.push_back(line);
    return line;
  };
  // A row's id is its index plus kFirstListRowCommand, and OnCommand subtracts that base to get
  // the index back.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    WTLWidgets::Object* row =
        WidgetFactory::CreateLinkButton(addLine(), texts[i], static_cast<std::uint32_t>(kFirstListRowCommand + i));
    row->SetTextAlignment(Platform::TextAlign::Near);
    row->Show();
    rows_.push_back(row);
  }
  // The note takes a line of its own, so it is retired with the rows, but it is not in rows_ and
  // has no command.
  if (!note.empty()) {
    note_ = WidgetFactory::CreateLabel(addLine(), note);
    note_->SetFontSize(kListTextPoints);
    note_->SetTextColour(DisabledTextColour);
    note_->Show();
  }
  // The list goes back to the top after the new layout, so a list that was scrolled down shows its
  // new rows from the first one.
  if (GetHostWindow()) {
    Relayout();
    list_->ScrollToTop();
    Redraw();
  }
}

void ListDialog::SetLineText(const std::wstring& text) {
  line_->SetText(text);
  RefreshShown();
}

// Does nothing until there is a window, so texts can be set beforehand.
void ListDialog::RefreshShown() {
  if (!GetHostWindow()) return;
  Relayout();
  Redraw();
}

std::intptr_t ListDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  FitAndCentreOnOwner(*this, DialogWidth());
  Arrange();
  return 0;
}

// The fixed ids and the link are tested before the rows, so a link's command must differ from the
// drag, OK and CANCEL ids, and it would hide a row with the same id. An id that matches nothing is
// dropped, but still reported as handled.
bool ListDialog::OnCommand(std::uint32_t id, bool) {
  if (id == kDragCommand) {
    Platform::SendMessageW(GetHostWindow(), Platform::Win32::WM_SYSCOMMAND, kMoveByCaption, 0);
  } else if (id == kConfirmCommand || id == kCancelCommand) {
    EndDialog(id);
  } else if (lineLink_ && id == lineLinkCommand_) {
    OnLineLink();
  } else if (id >= kFirstListRowCommand && id - kFirstListRowCommand < rows_.size()) {
    OnRowPressed(id - kFirstListRowCommand);
  }
  return true;
}

}  // namespace OrvaInstaller
