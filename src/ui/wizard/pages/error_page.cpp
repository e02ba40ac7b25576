/*
 * Stacks the window buttons, an error text and a link to the log from top to bottom. The text
 * widget starts empty and hidden, and SetErrorText later fills, measures and shows it, then lays
 * the page out again so that the link moves below it.
 */
#include "ui/wizard/pages/error_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/chrome/window_buttons.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

namespace {

using WTLWidgets::ScreenX;

}  // namespace

PageError::PageError(WTLWidgets::Object* parent) : WizardPage(parent) {
  SetBackgroundColour(White);
  SetPadding(ScreenX(16), 0, 0, 0);
  (new WindowButtons(this))->Show();
  text_ = WidgetFactory::CreateStaticText(this, ScreenX(512 - 2 * 16), 0);
  text_->Hide();
  AddSpacer(0, ScreenX(16), 0);
  auto* links = new WTLWidgets::ObjectVerticalPacker(this);
  links->Show();
  logLink_ = WidgetFactory::CreateLinkButton(links, Common::GetLocalizedString(Common::Msg::WizardViewInstallationLog),
                                             kOpenLogCommand);
  logLink_->SetTextAlignment(Platform::TextAlign::Near);
  logLink_->SetWidth(ScreenX(256 - 2 * 16));
  logLink_->SetFixedWidth(ScreenX(256 - 2 * 16));
  logLink_->Show();
}

// The height is measured after the new text is set, because it depends on that text. The width,
// 512 - 2 * 16 = 480 units before scaling, must match the one the constructor gave the widget, or
// the measured height would not fit the wrapped lines.
void PageError::SetErrorText(const std::wstring& text) {
  text_->SetText(WTLWidgets::EscapeLinkMarkup(text));
  text_->SetHeight(text_->GetLayoutHeight(ScreenX(512 - 2 * 16)));
  text_->Show();
  Relayout();
}

}  // namespace OrvaInstaller
