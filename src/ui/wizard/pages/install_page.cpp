/*
 * Builds the start page from a look record: icon, optional product text, main button and a column
 * of links chosen by the mode. The constructor fixes this set for the life of the page. What can
 * still change is the visibility of the register link, which Show settles by calling the query
 * handed over at construction.
 */
#include "ui/wizard/pages/install_page.h"

#include <algorithm>

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"

namespace OrvaInstaller {

namespace {

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

// An unwrapped line is as high as any text of that font can be.
constexpr std::int32_t kUnwrappedWidth = 1 << 20;

}  // namespace

PageInstall::PageInstall(WTLWidgets::Object* parent, const InstallPageLook& look, DeviceFlowQuery deviceFlow)
    : WizardPage(parent), deviceFlow_(std::move(deviceFlow)) {
  SetBackgroundColour(White);
  SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  (new WindowButtons(this))->Show();
  AddSpacer(0, ScreenY(24), 0);
  AddCenteredIcon(look.iconId);
  AddSpacer(0, ScreenY(24), 0);

  if (!look.productText.empty()) {
    auto* textBox = new WTLWidgets::ObjectVerticalPacker(this);
    textBox->SetPadding(ScreenX(64), ScreenX(64), 0, 0);
    textBox->Show();
    WTLWidgets::Label* text = WidgetFactory::CreateLabel(textBox, look.productText);
    text->SetTextAlignment(Platform::TextAlign::Centre);
    text->SetTextColour(TextColour);
    text->Show();
  }
  AddSpacer(0, ScreenY(16), 0);

  auto* buttonBox = new WTLWidgets::ObjectVerticalPacker(this);
  buttonBox->Show();
  mainButton_ = WidgetFactory::CreateDefaultButton(buttonBox, look.caption, kInstallCommand, ScreenX(256),
                                                   ScreenX(512 - 2 * 64), ScreenY(64), 18,
                                                   GetFontFamilies().FontFamily);
  mainButton_->Show();
  // The button is as wide as its caption needs, within 256 to 384 units, and the box padding takes
  // up the rest of the 512. A caption that needs 300 gives (512 - 300) / 2 = 106 on each side; the
  // limits give 128 and 64. The button is made first because its layout width is needed here.
  const std::int32_t buttonWidth = std::clamp(mainButton_->GetLayoutWidth(), ScreenX(256), ScreenX(512 - 2 * 64));
  const std::int32_t side = (ScreenX(512) - buttonWidth) / 2;
  buttonBox->SetPadding(side, side, ScreenY(16), ScreenY(16));

  using Common::GetLocalizedString;
  namespace Msg = Common::Msg;
  if (look.mode == InstallPageMode::kNew) {
    AddLink(GetLocalizedString(Msg::WizardCustomizeSettings), kCustomizeCommand);
  } else {
    AddLink(GetLocalizedString(Msg::WizardModifyComponents), kModifyCommand);
  }
  AddLink(GetLocalizedString(Msg::WizardCreateMstFiles), kGenerateMstCommand);
  // In the other modes registerLink_ stays null, which Show and users of GetRegisterLink must
  // allow for.
  if (look.mode == InstallPageMode::kInstalled) {
    registerLink_ = AddLink(GetLocalizedString(Msg::WizardRegisterMachine), kRegisterMachineCommand);
  }
}

// Adds a link and the gap below it, so the order of the calls is the order on the page. The text
// is measured at a width it will not reach, which gives the height of one unwrapped line, and that
// height is also set as the fixed one.
WTLWidgets::Button* PageInstall::AddLink(const std::wstring& text, std::uint32_t commandId) {
  WTLWidgets::Button* link = WidgetFactory::CreateLinkButton(this, text, commandId);
  link->SetTextAlignment(Platform::TextAlign::Centre);
  const std::int32_t height = WTLWidgets::MeasureTextHeight(link->GetFont(), text, kUnwrappedWidth);
  link->SetHeight(height);
  link->SetFixedHeight(height);
  link->Show();
  AddSpacer(0, ScreenY(8), 0);
  return link;
}

void PageInstall::Show() {
  WizardPage::Show();
  // A missing query counts as no and hides the link; the test before the call matters because
  // calling an empty std::function throws.
  if (registerLink_) registerLink_->SetVisible(deviceFlow_ && deviceFlow_());
}

}  // namespace OrvaInstaller
