/*
 * Lays out a summary block as a text column and a link column, and fills it from a traits object
 * that is asked again on each Refresh. Refresh decides whether the block is shown, whether the
 * value or the error text is visible, and which caption the link has; SetError then colours the
 * block and the lines around it. A press on the link arrives in OnCommand, which sends the wizard
 * to the traits' page.
 */
#include "ui/widgets/forms/settings_panel.h"

#include "core/i18n/catalog.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text_measure.h"

namespace OrvaInstaller {

using namespace WTLWidgets;

namespace {
constexpr float kValuePoints = 10;
}

SettingsPanel::SettingsPanel(Object* container, Delimeter* leadingDelimeter,
                             std::shared_ptr<SettingsPanelTraits> traits, WizardPageNavigator* wizard)
    : ObjectHorizontalPacker(container), leading_(leadingDelimeter), traits_(std::move(traits)), wizard_(wizard) {
  const DpiPair& dpi = GetScreenDpi();
  SetPadding(ScaleX(dpi, 24), ScaleX(dpi, 24), ScaleX(dpi, 8), ScaleX(dpi, 8));
  SetBackgroundColour(Transparent);

  auto* texts = new ObjectVerticalPacker(this);
  texts->SetWidth(ScaleX(dpi, 384));
  texts->SetFixedWidth(ScaleX(dpi, 384));
  texts->Show();
  // The traits must not be null. The title is read once here; Refresh does not ask for it again.
  title_ = new Label(texts, traits_->GetTitle());
  title_->SetTextColour(TextColour);
  value_ = new Label(texts, L"");
  value_->SetTextColour(SecondaryTextColour);
  value_->SetFontSize(kValuePoints);
  error_ = new Label(texts, L"");
  error_->SetTextColour(AttentionColour);
  error_->SetFontSize(kValuePoints);

  auto* links = new ObjectVerticalPacker(this);
  links->SetWidth(ScaleX(dpi, 80));
  links->SetFixedWidth(ScaleX(dpi, 80));
  links->Show();
  const std::wstring change = Common::GetLocalizedString(Common::Msg::SettingsChange);
  link_ = WidgetFactory::CreateLinkButton(links, change, kLinkCommand);
  // The height is measured once, for this caption, and stays when Refresh puts in another one.
  std::int32_t linkHeight = MeasureTextHeight(link_->GetFont(), change, 0);
  link_->SetHeight(linkHeight);
  link_->SetFixedHeight(linkHeight);
  link_->SetTextAlignment(Platform::TextAlign::Far);
  link_->Show();

  // Made in the container after the panel itself, so it comes next among the container's children
  // and can serve as the next block's leading line.
  trailing_ = new Delimeter(container);
  trailing_->Show();
}

void SettingsPanel::Refresh() {
  shown_ = traits_->IsShown();
  if (shown_) {
    Show();
    trailing_->Show();
  } else {
    Hide();
    trailing_->Hide();
    // Nothing more is asked of a setting that is not shown; hasError_ keeps its last value, so
    // read it together with shown_.
    return;
  }
  hasError_ = traits_->HasError();
  value_->SetText(traits_->GetValueText());
  value_->SetVisible(!hasError_);
  error_->SetText(traits_->GetErrorText());
  error_->SetVisible(hasError_);
  SetError(hasError_);
  // An error comes before changeability: a setting that is wrong and not changeable still gets the
  // SettingsSpecify caption.
  Common::MessageKey caption = hasError_                 ? Common::Msg::SettingsSpecify
                               : traits_->IsChangeable() ? Common::Msg::SettingsChange
                                                         : Common::Msg::SettingsShow;
  link_->SetText(Common::GetLocalizedString(caption));
}

void SettingsPanel::SetError(bool error) {
  SetBackgroundColour(error ? AttentionBackgroundColour : Transparent);
  error_->SetVisible(error);
  for (Delimeter* line : {leading_, trailing_}) {
    // The leading line may be null, as for a block with none before it.
    if (!line) continue;
    if (error) {
      line->SetErrorColour();
    } else {
      line->SetBackgroundColour(Delimeter::kNormalColour);
    }
  }
}

bool SettingsPanel::OnCommand(std::uint32_t id, bool) {
  if (id != kLinkCommand) return false;
  // Without a wizard the command still counts as handled but shows no page.
  if (wizard_) wizard_->ShowPage(traits_->GetPage());
  return true;
}

}  // namespace OrvaInstaller
