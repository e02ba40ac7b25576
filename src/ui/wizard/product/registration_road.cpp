/*
 * Shows the device-flow registration page at the points of the wizard where a cloud registration
 * is due, and runs that page's dialogs. CreatePage comes first: the later steps use the page it
 * makes. The page reaches the wizard only through the host and gets its address, folder and TLS
 * from callbacks. One condition, a fresh local installation registered by device flow, decides
 * both whether the page follows the installation and whether the registration is put off to a
 * restart.
 */
#include "ui/wizard/product/registration_road.h"

#include "cloud/tls/installer_tls.h"
#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/message_keys.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/settings/product_unit_settings.h"
#include "ui/wizard/device_flow/registration_info_dialog.h"
#include "ui/wizard/dialogs/interaction_dialog_factories.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/install_page.h"
#include "ui/widgets/text/link_markup.h"
#include "ui/wizard/retry/retry_connection_dialog.h"

namespace OrvaInstaller {

namespace {

constexpr wchar_t kRegisterOnlyOption[] = L"register-only";

}  // namespace

RegistrationRoad::RegistrationRoad(Inputs inputs) : inputs_(std::move(inputs)) {
  // The CA bundle is the one input not required here, because the logic, checked first, supplies
  // it below.
  if (inputs_.host == nullptr || inputs_.commandLine == nullptr || !inputs_.logic || !inputs_.registrations ||
      !inputs_.options || !inputs_.registeringUnitPresent || !inputs_.pacer) {
    throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  }
  if (!inputs_.caBundle) inputs_.caBundle = InstallerCaBundle(inputs_.logic);
}

RegistrationRoad::~RegistrationRoad() { delete page_; }

void RegistrationRoad::CreatePage(WTLWidgets::Object* pageArea) {
  // Visibility is read before the old page is deleted. The pointer is then cleared so that the
  // destructor does not delete the page twice if making the new one throws.
  const bool wasVisible = page_ != nullptr && page_->IsVisible();
  delete page_;
  page_ = nullptr;
  DeviceFlowPageInputs pageInputs;
  InstallerLogicPtr logic = inputs_.logic;
  std::shared_ptr<CloudVeskManagements> registrations = inputs_.registrations;
  // Asks for the current registration at each call, so a registration changed after the page was
  // made is picked up. Without a registration the address is empty.
  pageInputs.dcAddress = [logic, registrations] {
    auto registration = registrations->Current(*logic);
    return registration ? registration->GetDcAddress() : std::string();
  };
  pageInputs.targetDir = [logic] {
    return EnterpriseInstaller::ProductUnitSettings::Get(*logic->GetSpecification()).TargetDir();
  };
  pageInputs.tls = [options = inputs_.options, caBundle = inputs_.caBundle] {
    return MakeInstallerTls(options->HasOption(kSkipCertVerificationOption), caBundle);
  };
  pageInputs.dialogs = this;
  pageInputs.pacer = inputs_.pacer;
  page_ = new PageDeviceFlowRegistration(pageArea, std::move(pageInputs));
  page_->Hide();
  // A page remade while it was shown starts again with a new code.
  if (wasVisible) inputs_.host->ShowPage(page_);
}

bool RegistrationRoad::ShowRegisterOnlyPage() {
  if (!inputs_.commandLine->HasOption(kRegisterOnlyOption)) return false;
  // The completion kind and the page's mode are set before the page is shown, so that it already
  // opens for a registration alone.
  inputs_.host->GetCompleted()->SetCompletionKind(static_cast<CompletionKind>(kRegistrationOnlyCompletion));
  page_->PrepareForRegistrationOnly();
  inputs_.host->ShowPage(page_);
  return true;
}

bool RegistrationRoad::OnCommand(std::uint32_t id) {
  switch (id) {
    case kDeviceFlowGivenUpCommand:
      inputs_.host->ShowCompletedWithMessage(Common::GetLocalizedString(Common::Msg::CompletedManualRegistration));
      return true;
    case kRegisterMachineCommand:
      inputs_.host->GetCompleted()->SetCompletionKind(static_cast<CompletionKind>(kRegistrationOnlyCompletion));
      page_->PrepareForRegistrationOnly();
      inputs_.host->ShowPage(page_);
      return true;
    default:
      return false;
  }
}

// A missing product expert counts as not fresh. The unit check runs last, only when all else
// holds: a repair, for example, stops at IsNewInstallation and never reaches it.
bool RegistrationRoad::IsDeviceFlowAfterFreshInstallation() const {
  if (inputs_.logic->IsMstMode()) return false;
  auto expert = inputs_.logic->GetProductExpert();
  if (!expert || !expert->IsNewInstallation()) return false;
  auto registration = inputs_.registrations->Current(*inputs_.logic);
  return registration && registration->GetMode() == kRegistrationDeviceFlow && inputs_.registeringUnitPresent();
}

bool RegistrationRoad::ShowPageAfterInstallation() {
  if (!IsDeviceFlowAfterFreshInstallation()) return false;
  inputs_.host->ShowPage(page_);
  return true;
}

void RegistrationRoad::DeferToRestart() {
  if (!IsDeviceFlowAfterFreshInstallation()) return;
  auto registration = inputs_.registrations->Current(*inputs_.logic);
  inputs_.host->GetCompleted()->SetDeferredRegistrationAddress(registration->GetDcAddress());
}

bool RegistrationRoad::AskRetry(const std::wstring& title, const std::wstring& text) {
  RetryConnectionDialog dialog(nullptr, title, text, Common::GetLocalizedString(Common::Msg::RegistrationSkip));
  // Only the retry button means yes; any other way of ending the dialog counts as skipping.
  return inputs_.host->RunModalDialog(dialog) == kRetryCommand;
}

void RegistrationRoad::ShowMessage(const std::wstring& title, const std::wstring& text) {
  // The dialog's text can carry link markup, so the message is escaped to appear literally.
  auto dialog = MakeMessageDialog(title, WTLWidgets::EscapeLinkMarkup(text));
  inputs_.host->RunModalDialog(*dialog);
}

void RegistrationRoad::ShowRegistrationInfo(const RegistrationRestApi::DeviceAuthorizationData& data,
                                            std::int64_t obtained) {
  RegistrationInfoDialog dialog(nullptr, data, obtained);
  inputs_.host->RunModalDialog(dialog);
}

}  // namespace OrvaInstaller
