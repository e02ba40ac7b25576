/*
 * Shows why a file's signature check failed and carries the user's choice to skip that check.
 * SetError comes before Show, which takes the file path from the error itself and the code and
 * reason from its cause. The choice lives in the installation files unit: Show reads it into the
 * check box, and OnCommand writes it back on Retry before the wizard gets the command.
 */
#include "ui/wizard/trust/trust_verification_failed_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "core/strings/format.h"
#include "core/strings/number_text.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "ui/widgets/dpi.h"
#include "ui/widgets/factory/widget_factory.h"
#include "ui/wizard/frame/wizard_base.h"

namespace OrvaInstaller {

namespace {

namespace EI = EnterpriseInstaller;

using WTLWidgets::ScreenX;
using WTLWidgets::ScreenY;

std::wstring FilePathOf(const Common::Error& error) {
  if (error.IsEmpty()) return L"";
  const wchar_t* path = error.GetNode()->type->GetTextParamW(error.GetNode(), "filePath");
  // The parameter may be missing, and a std::wstring must not be built from a null pointer.
  return path ? path : L"";
}

std::uint32_t CodeOf(const Common::Error& cause) {
  if (cause.IsEmpty()) return 0;
  // The cast keeps the low 32 bits, so a code stored as -1 is shown as 0xFFFFFFFF.
  return static_cast<std::uint32_t>(cause.GetNode()->type->GetNumberParam(cause.GetNode(), "code"));
}

EI::SpecificationUnitPtr InstallationFilesUnit(InstallerLogicBase& logic) {
  return logic.GetSpecification()->Get(EI::kInstallationFilesUnit);
}

}  // namespace

// For display only: "C:\a\b.dll" grows from 10 to 12 characters and no longer names the file.
std::wstring BreakablePath(const std::wstring& path) {
  std::wstring breakable;
  for (wchar_t c : path) {
    breakable += c;
    if (c == L'\\') breakable += L'\u200B';
  }
  return breakable;
}

PageTrustVerificationFailed::PageTrustVerificationFailed(WTLWidgets::Object* parent,
                                                         std::shared_ptr<InstallerLogicBase> logic)
    : NavigationWizardPage(parent), logic_(std::move(logic)) {
  Frame().CreateHeader(Common::GetLocalizedString(Common::Msg::TrustFailedTitle));
  WTLWidgets::ObjectVerticalPacker* content = Frame().GetContentArea();
  // The right margin keeps the packer from measuring the text wider than it is drawn.
  content->SetPadding(ScreenX(24), ScreenX(24), ScreenY(24), 0);
  content->SetWidth(ScreenX(512));
  content->SetFixedWidth(ScreenX(512));
  content->Show();
  // The text width is the content's 512 less the margins of 24 on both sides: 512 - 48 = 464.
  message_ = WidgetFactory::CreateStaticText(content, ScreenX(464), 0);
  message_->SetWidth(ScreenX(464));
  message_->SetFixedWidth(ScreenX(464));
  content->AddSpacer(0, ScreenY(16), 0);
  disableCheck_ = WidgetFactory::CreateLabelledCheckBox(
      content, Common::GetLocalizedString(Common::Msg::TrustFailedDisableCheck), kDisableTrustCheckCommand);
  disableCheck_->Show();
  Frame().AddButton(kBackCommand, Common::GetLocalizedString(Common::Msg::WizardPageBack),
                    NavigationButtonStyle::kOrdinary);
  Frame().AddButton(kNextCommand, Common::GetLocalizedString(Common::Msg::TrustFailedRetry),
                    NavigationButtonStyle::kDefault);
  Frame().CreateButtonBar();
}

void PageTrustVerificationFailed::Show() {
  const EI::InstallationFilesUnitSettings settings(InstallationFilesUnit(*logic_));
  // Read again on every Show, so a tick changed before leaving with Back is not kept.
  disableCheck_->SetChecked(settings.SkipsFileTrustVerification());
  const Common::Error cause = error_.IsEmpty() ? Common::Error() : error_.GetCause();
  // Room for the two prefix characters, eight hex digits and the terminator: 2 + 8 + 1 = 11.
  wchar_t code[11] = {};
  Common::FormatHex32(code, CodeOf(cause), Common::HEX_PREFIX | Common::HEX_TERMINATE);
  message_->SetText(Common::Format(Common::GetLocalizedString(Common::Msg::TrustFailedMessage),
                                   BreakablePath(FilePathOf(error_)), std::wstring(code), cause.GetText()));
  message_->Show();
  NavigationWizardPage::Show();
}

bool PageTrustVerificationFailed::OnCommand(std::uint32_t id, bool flag) {
  if (!IsVisibleInTree()) return true;
  if (id == kNextCommand) {
    // Both states are written, so clearing the box takes back an earlier choice. This must precede
    // the base call, which hands Retry on, or the retry could run with the old value.
    InstallationFilesUnit(*logic_)->SetProperty(EI::InstallationFilesUnitSettings::kSkipFileTrustVerification,
                                                disableCheck_->IsChecked() ? L"1" : L"0");
  }
  return NavigationWizardPage::OnCommand(id, flag);
}

}  // namespace OrvaInstaller
