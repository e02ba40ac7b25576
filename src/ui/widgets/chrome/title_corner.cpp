/*
 * Stacks the welcome text, the version and the link rows in one fixed-width column, with a
 * stretching spacer between the version and the links. AddLinkRow builds each link as a packer
 * with an icon and a label, and the row itself carries the command id, the focus and the click
 * handling. The version pointer is kept because a language change formats the version again. The
 * language row is optional, so the methods that touch it test for null first.
 */
#include "ui/widgets/chrome/title_corner.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "ui/widgets/chrome/chrome_fonts.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/image_cache.h"
#include "ui/widgets/label.h"

namespace OrvaInstaller {

using WTLWidgets::Object;
using WTLWidgets::ScaleX;
using WTLWidgets::ScaleY;

namespace {

constexpr std::uint32_t kLanguageIcon = 2020;
constexpr std::uint32_t kHelpIcon = 2023;

// Builds one clickable row in the box and returns it so that the caller can show or hide it later.
// The click, focus and highlight settings sit on the row, so icon and label act as one link.
Object* AddLinkRow(WTLWidgets::ObjectVerticalPacker* box, std::uint32_t icon, std::uint32_t command,
                   const std::wstring& text) {
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  auto* row = new WTLWidgets::ObjectHorizontalPacker(box);
  row->SetPadding(ScaleX(dpi, 16), ScaleX(dpi, 16), 0, 0);
  row->SetWidth(ScaleX(dpi, 240));
  row->SetFixedWidth(ScaleX(dpi, 240));
  row->SetHeight(ScaleY(dpi, 48));
  row->SetFixedHeight(ScaleY(dpi, 48));
  row->SetBackgroundColour(TitleAreaColour);
  row->SetHighlightColour(TitleAreaHighlightColour);
  row->SetClickMode(2);
  row->SetId(command);
  row->SetFocusMode(1);
  auto* iconBox = new WTLWidgets::ObjectHorizontalPacker(row);
  Object* image = WTLWidgets::CreateIconObject(iconBox, icon);
  // Centres the icon by splitting the height left over: at 96 DPI an icon 16 high gets (48 - 16) /
  // 2 = 16 above and below. The icon has its own box so that this padding does not affect the
  // label.
  const std::int32_t margin = (ScaleY(dpi, 48) - image->GetFixedHeight()) / 2;
  iconBox->SetPadding(0, 0, margin, margin);
  iconBox->Show();
  row->AddSpacer(ScaleX(dpi, 8), 0, 0);
  auto* label = new WTLWidgets::Label(row, text);
  label->SetTextColour(White);
  label->SetFontFamily(TextFontFamily());
  label->SetFontSize(10);
  label->SetTextAlignment(Platform::TextAlign::Near);
  label->Show();
  row->Show();
  return row;
}

std::wstring VersionText(const Common::Version* version) {
  const std::wstring format = Common::GetLocalizedString(Common::Msg::WizardVersion);
  // A null version is allowed and fills the template with three zeros.
  return version ? FormatVersionText(format, version->GetMajor(), version->GetMinor(), version->GetBuild())
                 : FormatVersionText(format, 0, 0, 0);
}

}  // namespace

// The numbers are passed in placeholder order, so a translated template may place them in another
// order without a change here.
std::wstring FormatVersionText(const std::wstring& templateText, std::uint32_t first, std::uint32_t second,
                               std::uint32_t third) {
  return Common::SubstitutePlaceholders(
      templateText, {std::to_wstring(first), std::to_wstring(second), std::to_wstring(third)});
}

TitleCorner::TitleCorner(Object* parent, const std::wstring& welcomeText, const Common::Version* version,
                         bool languageLink)
    : ObjectVerticalPacker(parent), version_(version) {
  debugName_ = L"::TitleCorner";
  const WTLWidgets::DpiPair& dpi = WTLWidgets::GetScreenDpi();
  const std::int32_t width = ScaleX(dpi, 256);
  const std::int32_t margin = ScaleX(dpi, 24);
  SetLayoutFlags(WTLWidgets::kStretchVertical);
  SetBackgroundColour(TitleAreaColour);
  SetWidth(width);
  SetFixedWidth(width);

  auto* welcome = new WTLWidgets::Label(this, welcomeText);
  welcome->SetPadding(margin, margin, ScaleY(dpi, 24), 0);
  welcome->SetWidth(width);
  welcome->SetFixedWidth(width);
  welcome->SetFontFamily(TitleFontFamily());
  welcome->SetFontSize(kTitleFontPoints);
  welcome->SetTextColour(kTitleTextColour);
  welcome->Show();
  AddSpacer(0, ScaleY(dpi, 16), 0);

  versionLabel_ = new WTLWidgets::Label(this, VersionText(version_));
  versionLabel_->SetPadding(margin, margin, 0, 0);
  versionLabel_->SetWidth(width);
  versionLabel_->SetFixedWidth(width);
  versionLabel_->SetFontFamily(TextFontFamily());
  versionLabel_->SetFontSize(9);
  versionLabel_->SetTextColour(DimTextColour);
  versionLabel_->Show();
  // Pushes the links to the bottom.
  AddSpacer(1, 1, WTLWidgets::kStretchVertical);

  auto* links = new WTLWidgets::ObjectVerticalPacker(this);
  const std::int32_t gap = ScaleX(dpi, 8);
  // At 96 DPI the 240 wide rows plus 8 on each side fill the 256 of the column. With the row's own
  // padding of 16 the icons start at 8 + 16 = 24, in line with the texts above.
  links->SetPadding(gap, gap, gap, gap);
  links->Show();
  // Without the link languageLink_ stays null, which turns ShowContent and HideContent into
  // no-ops.
  if (languageLink) {
    languageLink_ = AddLinkRow(links, kLanguageIcon, kLanguageLinkCommand,
                               Common::GetLocalizedString(Common::Msg::WizardSetupLanguage));
  }
  helpLink_ = AddLinkRow(links, kHelpIcon, kHelpLinkCommand, Common::GetLocalizedString(Common::Msg::WizardOpenHelp));
}

void TitleCorner::ShowContent() {
  if (languageLink_) languageLink_->Show();
}

void TitleCorner::HideContent() {
  // Only the language row goes; the help link stays available.
  if (languageLink_) languageLink_->Hide();
}

void TitleCorner::OnLanguageChanged() {
  // Only the version is read again here; the welcome text and the link texts keep what the
  // constructor gave them.
  versionLabel_->SetText(VersionText(version_));
  Relayout();
}

}  // namespace OrvaInstaller
