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

std::int32_t InstallX(std::int32_t design) { return WTLWidgets::ScaleX(WTLWidgets::GetScreenDpi(), design); }
std::int32_t InstallY(std::int32_t design) { return WTLWidgets::ScaleY(WTLWidgets::GetScreenDpi(), design); }

// An unwrapped line is as high as any text of that font can be.
constexpr std::int32_t kUnwrappedWidth = 1 << 20;

}  // namespace

PageInstall::PageInstall(WTLWidgets::Object* parent, const InstallPageLook& look, DeviceFlowQuery deviceFlow)
    : WizardPage(parent), deviceFlow_(std::move(deviceFlow)) {
  SetBackgroundColour(White);
  SetLayoutFlags(WTLWidgets::kStretchHorizontal);
  (new WindowButtons(this))->Show();
  AddSpacer(0, InstallY(24), 0);
  AddCenteredIcon(look.iconId);
  AddSpacer(0, InstallY(24), 0);

  if (!look.productText.empty()) {
    auto* textBox = new WTLWidgets::ObjectVerticalPacker(this);
    textBox->SetPadding(InstallX(64), InstallX(64), 0, 0);
    textBox->Show();
    WTLWidgets::Label* text = WidgetFactory::CreateLabel(textBox, look.productText);
    text->SetTextAlignment(Platform::TextAlign::Centre);
    text->SetTextColour(TextColour);
    text->Show();
  }
  AddSpacer(0, InstallY(16), 0);

  auto* buttonBox = new WTLWidgets::ObjectVerticalPacker(this);
  buttonBox->Show();
  mainButton_ = WidgetFactory::CreateDefaultButton(buttonBox, look.caption, kInstallCommand, InstallX(256),
                                                   InstallX(512 - 2 * 64), InstallY(64), 18,
                                                   GetFontFamilies().FontFamily);
  mainButton_->Show();
  const std::int32_t buttonWidth = std::clamp(mainButton_->GetLayoutWidth(), InstallX(256), InstallX(512 - 2 * 64));
  const std::int32_t side = (InstallX(512) - buttonWidth) / 2;
  buttonBox->SetPadding(side, side, InstallY(16), InstallY(16));

  using Common::GetLocalizedString;
  namespace Msg = Common::Msg;
  if (look.mode == InstallPageMode::kNew) {
    AddLink(GetLocalizedString(Msg::WizardCustomizeSettings), kCustomizeCommand);
  } else {
    AddLink(GetLocalizedString(Msg::WizardModifyComponents), kModifyCommand);
  }
  AddLink(GetLocalizedString(Msg::WizardCreateMstFiles), kGenerateMstCommand);
  if (look.mode == InstallPageMode::kInstalled) {
    registerLink_ = AddLink(GetLocalizedString(Msg::WizardRegisterMachine), kRegisterMachineCommand);
  }
}

WTLWidgets::Button* PageInstall::AddLink(const std::wstring& text, std::uint32_t commandId) {
  WTLWidgets::Button* link = WidgetFactory::CreateLinkButton(this, text, commandId);
  link->SetTextAlignment(Platform::TextAlign::Centre);
  const std::int32_t height = WTLWidgets::MeasureTextHeight(link->GetFont(), text, kUnwrappedWidth);
  link->SetHeight(height);
  link->SetFixedHeight(height);
  link->Show();
  AddSpacer(0, InstallY(8), 0);
  return link;
}

void PageInstall::Show() {
  WizardPage::Show();
  if (registerLink_) registerLink_->SetVisible(deviceFlow_ && deviceFlow_());
}

}  // namespace OrvaInstaller
