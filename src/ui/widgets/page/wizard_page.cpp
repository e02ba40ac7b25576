/*
 * Provides a wizard page as a column of fixed, screen-scaled size that passes events from native
 * edit controls to the boxes held in edits_. PrepareToShow brings those boxes up to date before
 * the page's own OnShow runs.
 */
#include "ui/widgets/page/wizard_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/image_cache.h"

namespace OrvaInstaller {

WizardPage::WizardPage(WTLWidgets::Object* parent) : ObjectVerticalPacker(parent) {
  debugName_ = L"::WizardPage";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  // Both kinds of width are needed: the current one is used for placing children, and the fixed
  // one answers measuring without asking them.
  SetWidth(WTLWidgets::ScaleX(dpi, 512));
  SetFixedWidth(WTLWidgets::ScaleX(dpi, 512));
  SetHeight(WTLWidgets::ScaleY(dpi, 512));
  SetFixedHeight(WTLWidgets::ScaleY(dpi, 512));
}

std::wstring WizardPage::GetExitQuestionText() const {
  return Common::GetLocalizedString(Common::Msg::WizardExitQuestion);
}

WTLWidgets::Object* WizardPage::AddCenteredIcon(std::uint32_t imageId) {
  auto* box = new WTLWidgets::ObjectVerticalPacker(this);
  box->Show();
  WTLWidgets::Object* icon = WTLWidgets::CreateIconObject(box, imageId);
  // Equal side padding centres the icon: on a page 512 wide, an icon of 128 gets 192 on both
  // sides. The icon must already have its fixed width here.
  const std::int32_t side = (GetCurrentWidth() - icon->GetFixedWidth()) / 2;
  box->SetPadding(side, side, 0, 0);
  return icon;
}

void WizardPage::PrepareToShow() {
  WTLWidgets::RefreshEditBoxes(edits_);
  OnShow();
}

void WizardPage::OnEditSetFocus(std::uint32_t id) { WTLWidgets::PassEditSetFocus(edits_, id); }

void WizardPage::OnEditKillFocus(std::uint32_t id) { WTLWidgets::PassEditKillFocus(edits_, id); }

void WizardPage::OnEditCtlColor(std::uint32_t id, Platform::HDC context) {
  WTLWidgets::PassEditCtlColor(edits_, id, context);
}

}  // namespace OrvaInstaller
