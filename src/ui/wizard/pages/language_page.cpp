/*
 * Lets the user pick the interface language from a scrolling list of rows. A click on a row
 * colours it and records its code in the page through Choose, but the language itself stays as it
 * is until the Done command. The rows hold references to the page and the scroll area, and the
 * page keeps the chosen code and whether it was changed.
 */
#include "ui/wizard/pages/language_page.h"

#include "core/i18n/catalog.h"
#include "core/i18n/localized_catalog.h"
#include "core/i18n/ui_language.h"
#include "core/message_keys.h"
#include "ui/widgets/design/palette.h"
#include "ui/widgets/dpi.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

constexpr float kLanguageRowPoints = 10;

}  // namespace

// Each name is looked up in the catalog of its own language and not in the current one, so users
// can find their language whatever the interface shows.
std::vector<LanguageChoice> GetProcessLanguages() {
  std::vector<LanguageChoice> languages;
  for (const std::string& code : Common::GetAvailableLanguages()) {
    languages.push_back({code, Common::GetLocalizedStringFor(Common::Msg::LanguageOwnName, code.c_str())});
  }
  return languages;
}

// The row keeps a reference to the page, so the page must outlive it. The selected row differs
// from the others in its background alone.
LanguageObject::LanguageObject(WTLWidgets::Object* scrollArea, PageLanguage& page, std::string code,
                               const std::wstring& name, bool selected)
    : Button(scrollArea, name, kLanguageRowCommand), scrollArea_(scrollArea), page_(page), code_(std::move(code)) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const std::int32_t margin = WTLWidgets::ScaleX(dpi, 16);
  SetPadding(margin, margin, margin, margin);
  SetTextAlignment(Platform::TextAlign::Near);
  SetBackgroundColour(selected ? SelectionColour : Transparent);
  SetHighlightColour(SelectionColour);
  SetTextColour(TextColour);
  SetFontSize(kLanguageRowPoints);
  SetHeight(WTLWidgets::ScaleY(dpi, 29));
  SetFixedHeight(WTLWidgets::ScaleY(dpi, 29));
  SetWidth(scrollArea->GetCurrentWidth());
  Show();
}

// The loop clears the background of all rows, this one included, so its own colour must be set
// after the loop. The redraw of the whole scroll area then shows both the old and the new
// selection.
bool LanguageObject::OnCommand(std::uint32_t id, bool flag) {
  if (id != kLanguageRowCommand) return Button::OnCommand(id, flag);
  for (WTLWidgets::Object* row : scrollArea_->GetChildren()) row->SetBackgroundColour(Transparent);
  page_.Choose(code_);
  SetBackgroundColour(SelectionColour);
  scrollArea_->Redraw();
  return false;
}

// The choice starts as the current interface language, and it is set before the rows are made
// because they are compared with it to find the selected one. If no code matches, no row starts
// selected.
PageLanguage::PageLanguage(WTLWidgets::Object* parent, const std::vector<LanguageChoice>& languages)
    : NavigationWizardPage(parent), chosenCode_(Common::GetUILanguage()) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::WizardSetupLanguage));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  content->SetLayoutFlags(3);
  content->Show();
  scrollArea_ = new SolidBarScrollArea(content);
  scrollArea_->SetWidth(WTLWidgets::ScaleX(dpi, 512));
  scrollArea_->SetFixedWidth(WTLWidgets::ScaleX(dpi, 512));
  scrollArea_->Show();
  for (const LanguageChoice& language : languages) {
    new LanguageObject(scrollArea_, *this, language.code, language.name, language.code == chosenCode_);
  }
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kLanguagePageDoneCommand, Common::GetLocalizedString(Common::Msg::WizardPageDone),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
  // Worked out last, when the header and the button bar are in place, so that the list gets the
  // height they leave.
  const std::int32_t height = WTLWidgets::ScaleY(dpi, 512) - Frame().GetFrameHeight();
  scrollArea_->SetHeight(height);
  scrollArea_->SetFixedHeight(height);
}

// A click on the row already chosen changes nothing, so Done does not switch the language for it.
void PageLanguage::Choose(const std::string& code) {
  if (code == chosenCode_) return;
  chosenCode_ = code;
  changed_ = true;
}

bool PageLanguage::OnCommand(std::uint32_t id, bool flag) {
  if (id == kLanguageRowCommand) return true;
  // Done switches the language here when a different row was picked; without a change it goes on
  // to the base class like other commands. The mark is cleared before the switch, so a second Done
  // without a new choice does not switch again.
  if (id == kLanguagePageDoneCommand && changed_) {
    changed_ = false;
    // The wizard hears of it through a posted message and rebuilds this page
    // only after the command has returned.
    Common::SetUILanguage(chosenCode_.c_str());
    return true;
  }
  return NavigationWizardPage::OnCommand(id, flag);
}

}  // namespace OrvaInstaller
