/*
 * Lays out a message dialog whose width depends on its title and its buttons. The constructor
 * builds the title, message and optional log link, AddButton collects the buttons, and
 * CreateButtons turns them into widgets and fixes the widths and the content height. OnInitDialog
 * then needs just the height of the whole tree to size and centre the window. Presses are matched
 * against clickable_, which CreateButtons fills, and reach OnCommand as command ids.
 */
#include "ui/wizard/dialogs/interaction_dialog.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "platform/window/message_loop.h"
#include "platform/window/shell_open.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/forms/color_button.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/dialog_frame.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

constexpr float kTitlePoints = 19;
constexpr float kTextPoints = 10;
constexpr float kButtonPoints = 11;

Platform::FontSpec LightFont(float points) {
  return {GetFontFamilies().LightFontFamily, points, Platform::FontStyleRegular};
}

}  // namespace

// Leaves the widths open, because they depend on buttons that are not known yet. The button bar is
// created last so that it stands under the content, and it stays empty until CreateButtons.
InteractionDialog::InteractionDialog(Object* parent, const std::wstring& title, const std::wstring& text,
                                     const std::wstring& logPath, std::uint32_t icon)
    : BaseDialog(parent), title_(title), logPath_(logPath) {
  debugName_ = L"::InteractionDialog";
  const DesignSizes& sizes = GetDesignSizes();
  SetBackgroundColour(BackgroundColour);

  AddDialogTitleBand(*this, title_, kTitlePoints);

  content_ = new WTLWidgets::ObjectVerticalPacker(this);
  content_->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  content_->Show();
  Object* messageParent = content_;
  if (icon != 0) {
    messageRow_ = new WTLWidgets::ObjectHorizontalPacker(content_);
    messageRow_->Show();
    // The icon keeps its size at the top of the row, however tall the text.
    auto* iconColumn = new WTLWidgets::ObjectVerticalPacker(messageRow_);
    iconColumn->Show();
    icon_ = WTLWidgets::CreateIconObject(iconColumn, icon);
    iconColumn->AddSpacer(0, 0, 3);
    messageRow_->AddSpacer(sizes.SmallSpacing, 0, 0);
    messageParent = messageRow_;
  }
  // Its width comes from the content packer once the dialog's width is known
  // (beside an icon, from CreateButtons).
  text_ = WidgetFactory::CreateStaticText(messageParent, 0, 1);
  text_->SetBackgroundColour(BackgroundColour);
  text_->SetFontFamily(LightFont(kTextPoints).family);
  text_->SetFontSize(kTextPoints);
  text_->SetText(text);
  text_->Show();

  // Without a log path openLog_ stays null, and CreateButtons takes that as the sign to leave out
  // the log block's height and its click target.
  if (!logPath_.empty()) {
    content_->AddSpacer(0, sizes.SmallSpacing, 0);
    auto* logLines = new WTLWidgets::ObjectVerticalPacker(content_);
    logLines->Show();
    WidgetFactory::CreateLabel(logLines, Common::GetLocalizedString(Common::Msg::DialogLogSentence));
    openLog_ = WidgetFactory::CreateLinkButton(logLines, Common::GetLocalizedString(Common::Msg::DialogOpenLog),
                                               kOpenLogCommand);
    openLog_->SetTextAlignment(Platform::TextAlign::Near);
  }

  buttonBar_ = new WTLWidgets::ObjectHorizontalPacker(this);
  buttonBar_->SetPadding(sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding, sizes.DialogPadding);
  buttonBar_->Show();
}

// Just records the button: its smallest width is a share of the row and so depends on how many
// buttons there will be.
void InteractionDialog::AddButton(std::uint32_t commandId, const std::wstring& caption) {
  entries_.push_back({commandId, caption});
}

// Call it once, after at least one AddButton: the number of entries is a divisor below, and a
// second call would add a second set of widgets to the bar and the lists.
void InteractionDialog::CreateButtons() {
  const DesignSizes& sizes = GetDesignSizes();
  const std::int32_t padding = 2 * sizes.DialogPadding;
  const std::int32_t baseWidth =
      std::max(WTLWidgets::MeasureTextWidth(LightFont(kTitlePoints), title_) + padding, sizes.DialogMinWidth);
  const auto count = static_cast<std::int32_t>(entries_.size());
  const std::int32_t gaps = (count - 1) * sizes.DialogButtonGap;
  // The width each button gets when the row exactly fills the base width. At a base of 384, two
  // buttons get (384 - 48 - 16) / 2 = 160 design units; three get (384 - 48 - 32) / 3 = 101,
  // rounded down.
  const std::int32_t share = (baseWidth - padding - gaps) / count;

  std::vector<WTLWidgets::ColorButton*> made;
  std::int32_t widest = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    WTLWidgets::ColorButton* button = WidgetFactory::CreateAlternateButton(
        buttonBar_, entries_[i].caption, entries_[i].commandId, share, sizes.WizardWidth, sizes.DialogButtonHeight,
        kButtonPoints, GetFontFamilies().FontFamily);
    made.push_back(button);
    clickable_.push_back(button);
    if (i + 1 < entries_.size()) buttonBar_->AddSpacer(sizes.DialogButtonGap, 0, 0);
    widest = std::max(widest, button->GetCurrentWidth());
  }
  // Needs a second pass, since the widest caption is known only after all the buttons exist.
  // Raising the minimum width to it makes the row even.
  for (WTLWidgets::ColorButton* button : made) {
    button->SetMinWidth(widest);
    buttons_.push_back(button);
  }

  // Long captions widen the dialog: two buttons of 200 need 48 + 16 + 400 = 464, more than a base
  // of 384, while two of 160 fit into it exactly.
  dialogWidth_ = std::max(baseWidth, padding + gaps + count * widest);
  const std::int32_t textWidth = dialogWidth_ - padding;
  const Platform::FontSpec textFont = LightFont(kTextPoints);
  std::int32_t contentHeight = 0;
  if (messageRow_) {
    // The text gets what the icon and the gap leave over: in a dialog 384 wide, an icon of 32
    // leaves 384 - 48 - 32 - 8 = 296.
    const std::int32_t messageWidth = textWidth - icon_->GetFixedWidth() - sizes.SmallSpacing;
    // A one-line message can be lower than the icon, so the row takes the taller of the two and
    // the icon is not cut off.
    const std::int32_t messageHeight = std::max(text_->MeasureTextHeightAt(messageWidth), icon_->GetFixedHeight());
    text_->SetWidth(messageWidth);
    text_->SetFixedWidth(messageWidth);
    messageRow_->SetHeight(messageHeight);
    messageRow_->SetFixedHeight(messageHeight);
    contentHeight = messageHeight;
  } else {
    contentHeight = text_->MeasureTextHeightAt(textWidth);
  }
  if (openLog_) {
    // Must mirror what the constructor put under the message: the spacer, the sentence and the
    // link. The content's height is fixed below, so a part left out of this sum would get no room.
    contentHeight += sizes.SmallSpacing +
                     WTLWidgets::MeasureTextHeight(
                         textFont, Common::GetLocalizedString(Common::Msg::DialogLogSentence), textWidth) +
                     WTLWidgets::MeasureTextHeight(textFont, openLog_->GetText(), textWidth);
    clickable_.push_back(openLog_);
  }
  content_->SetWidth(dialogWidth_);
  content_->SetFixedWidth(dialogWidth_);
  content_->SetHeight(contentHeight);
  content_->SetFixedHeight(contentHeight);
  // The dialog takes the same width as its content, and OnInitDialog measures the height at that
  // width, so the line breaks counted here still hold.
  SetWidth(dialogWidth_);
  SetFixedWidth(dialogWidth_);
}

std::intptr_t InteractionDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  // Relies on CreateButtons having run; before that dialogWidth_ is 0.
  FitAndCentreOnOwner(*this, dialogWidth_);
  Arrange();
  return 0;
}

void InteractionDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  // Presses on the text, the title or the background do nothing.
  for (Object* widget : clickable_) {
    if (WTLWidgets::HitTest(*widget, x, y)) {
      BaseDialog::OnLeftButtonDown(x, y);
      // One press goes to the base class once at most; the first widget hit settles it.
      return;
    }
  }
}

bool InteractionDialog::OnCommand(std::uint32_t id, bool) {
  switch (id) {
    case kDragCommand:
      Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
      break;
    case kOpenLogCommand:
      // Passes the path itself to the shell, which picks the program registered for it. There is
      // no EndDialog here, so the question still waits for an answer.
      Platform::ShellExecuteW(nullptr, L"open", logPath_, L"", L"", SW_SHOWNORMAL);
      break;
    default:
      // Button ids need no case of their own: whatever id AddButton was given becomes the dialog's
      // result.
      EndDialog(id);
      break;
  }
  return true;
}

}  // namespace OrvaInstaller
