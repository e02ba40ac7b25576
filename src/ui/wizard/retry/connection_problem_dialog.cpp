/*
 * Builds the dialog around a proxy panel and keeps the window's height in step with what that
 * panel shows. The constructor stacks title band, message, panel and button bar and adds up the
 * collapsed height; OnInitDialog then places the window and lets the derived class fill the panel.
 * After that, panel calls that show or hide something return the change in height, which must
 * reach ResizeBy, or window and contents no longer fit each other.
 */
#include "ui/wizard/retry/connection_problem_dialog.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "platform/window/controls.h"
#include "platform/window/message_loop.h"
#include "platform/window/window.h"
#include "ui/widgets/design/design_sizes.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/widgets/text_measure.h"
#include "ui/wizard/dialogs/dialog_frame.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

using namespace Platform::Win32;
using WTLWidgets::Object;

namespace {

// The title is measured a point larger than it is drawn, for its margins.
constexpr float kProblemTitleMeasurePoints = 19;
constexpr float kProblemTitlePoints = 18;
constexpr float kProblemButtonPoints = 11;

}  // namespace

ConnectionProblemDialog::ConnectionProblemDialog(Object* parent, const std::wstring& title,
                                                 const std::wstring& message)
    : BaseDialog(parent) {
  const DesignSizes& sizes = GetDesignSizes();
  const FontFamilies& families = GetFontFamilies();
  const std::int32_t padding = 2 * sizes.DialogPadding;
  SetBackgroundColour(BackgroundColour);
  // With a title measured at 500 and a DialogPadding of 20, the width is the larger of
  // DialogMinWidth and 540, and the message gets that width less 40.
  width_ = std::max(sizes.DialogMinWidth,
                    WTLWidgets::MeasureTextWidth(
                        {families.LightFontFamily, kProblemTitleMeasurePoints, Platform::FontStyleRegular}, title) +
                        padding);
  SetWidth(width_);
  SetFixedWidth(width_);
  textWidth_ = width_ - padding;

  Object* band = AddDialogTitleBand(*this, title, kProblemTitlePoints, width_);

  auto* content = new WTLWidgets::ObjectVerticalPacker(this);
  content->SetPadding(sizes.DialogPadding, sizes.DialogPadding, 0, 0);
  content->Show();

  // The message may name addresses from the settings: shown, never followed.
  WTLWidgets::ObjectCStaticEx* text = WidgetFactory::CreateStaticText(content, textWidth_, 1);
  text->SetText(WTLWidgets::EscapeLinkMarkup(message));
  // The height of the wrapped text is fixed here because the collapsed height below is summed
  // before the first Arrange.
  const std::int32_t messageHeight = text->MeasureTextHeightAt(textWidth_);
  text->SetHeight(messageHeight);
  text->SetFixedHeight(messageHeight);
  text->SetBackgroundColour(BackgroundColour);
  text->Show();
  content->AddSpacer(0, sizes.Spacing, 0);

  proxy_ = std::make_unique<ProxyPanel>(content, textWidth_);

  bar_ = new WTLWidgets::ObjectHorizontalPacker(content);
  bar_->SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  bar_->Show();

  // The panel's own height stays out of this sum; Toggle reports it when the panel is shown.
  collapsedHeight_ = band->GetContentHeight() + sizes.DialogButtonHeight + proxy_->GetLinkHeight() +
                     3 * sizes.Spacing + sizes.SeparatorThickness + sizes.DialogPadding + messageHeight;
}

Object* ConnectionProblemDialog::AddBarButton(const std::wstring& caption, std::uint32_t commandId,
                                              std::int32_t width) {
  const DesignSizes& sizes = GetDesignSizes();
  return WidgetFactory::CreateAlternateButton(bar_, caption, commandId, width, width, sizes.DialogButtonHeight,
                                              kProblemButtonPoints, GetFontFamilies().FontFamily);
}

// The order matters: OnDialogCreated hides the panel, so it has to come before Arrange, or the
// first layout would give room to a panel the collapsed height leaves out. FillProxyPanel is
// called here and not in the constructor, where the derived class's override could not be reached
// yet.
std::intptr_t ConnectionProblemDialog::OnInitDialog() {
  BaseDialog::OnInitDialog();
  height_ = collapsedHeight_;
  const Platform::RECT& owner = GetOwnerRect();
  // An owner from 100 to 900 and a height of 300 give a top of 350.
  centredTop_ = (owner.top + owner.bottom - height_) / 2;
  CentreOnOwner(*this, width_, height_);
  SetHeight(height_);
  SetFixedHeight(height_);
  proxy_->OnDialogCreated();
  FillProxyPanel();
  Arrange();
  return 0;
}

bool ConnectionProblemDialog::HandleFrameCommand(std::uint32_t id) {
  switch (id) {
    case kDragCommand:
      Platform::SendMessageW(GetHostWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
      return true;
    case kProxyLinkCommand:
      ToggleProxySettings();
      return true;
    case kUseProxyCommand:
      // Ticking or clearing the box counts as an edit, so a port message still on show goes away
      // here.
      ResizeBy(proxy_->HideErrorIfEdited());
      return false;
    default:
      return false;
  }
}

void ConnectionProblemDialog::ToggleProxySettings() {
  // The message goes first, in a step of its own, so that each resize is
  // undone exactly by its reverse.
  if (proxy_->IsShown()) ResizeBy(proxy_->HideError());
  ResizeBy(proxy_->Toggle());
}

// The port matters only while the box is ticked. A hidden panel is opened first, as a resize of
// its own, so that the message is seen; refusing again with the message already there adds no
// height, because ShowError returns just the difference.
bool ConnectionProblemDialog::RefusesTypedPort() {
  if (!proxy_->GetUseProxyBox()->IsChecked() || proxy_->ReadPort()) return false;
  if (!proxy_->IsShown()) ResizeBy(proxy_->Toggle());
  ResizeBy(proxy_->ShowError(Common::GetLocalizedString(Common::Msg::ProxyPortInvalid)));
  return true;
}

// The division rounds towards zero in both directions: growing by 301 moves the top up by 150, and
// shrinking by 301 moves it down by 150 again.
void ConnectionProblemDialog::ResizeBy(std::int32_t delta) {
  if (delta == 0) return;
  height_ += delta;
  SetHeight(height_);
  SetFixedHeight(height_);
  // The centre is kept on the top the dialog would have had without the work
  // area's limit, so hiding the panel undoes showing it exactly.
  centredTop_ -= delta / 2;
  Platform::RECT rect{};
  Platform::GetWindowRect(GetHostWindow(), &rect);
  PlaceInWorkArea(*this, rect.left, centredTop_, width_, height_);
  Relayout();
}

void ConnectionProblemDialog::OnLeftButtonDown(std::int32_t x, std::int32_t y) {
  std::vector<Object*> pressable = GetBarButtons();
  pressable.push_back(proxy_->GetLink());
  pressable.push_back(proxy_->GetUseProxyBox());
  // Presses anywhere else (the text, the labels, the background) do nothing.
  for (Object* widget : pressable) {
    // The check box belongs to the panel, so visibility is tested through the whole tree;
    // otherwise a press could tick it while the panel is hidden.
    if (widget->IsVisibleInTree() && WTLWidgets::HitTest(*widget, x, y)) {
      BaseDialog::OnLeftButtonDown(x, y);
      return;
    }
  }
}

Platform::LRESULT ConnectionProblemDialog::HandleMessage(std::uint32_t message, Platform::WPARAM wParam,
                                                         Platform::LPARAM lParam) {
  // The panel sees messages of its edits before the base class. A focus change arrives as
  // WM_COMMAND too, but then the fields are unchanged, the returned height is 0 and ResizeBy does
  // nothing.
  if (proxy_->HandleEditMessage(message, wParam, lParam)) {
    if (message == WM_COMMAND) ResizeBy(proxy_->HideErrorIfEdited());
    return 0;
  }
  return BaseDialog::HandleMessage(message, wParam, lParam);
}

}  // namespace OrvaInstaller
