#include "installer/operations/resolution/resolve_settings_operations.h"

#include <utility>

#include "core/i18n/localized_catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace {

constexpr char kServiceAccount[] = "settings.serviceUser.account";
constexpr wchar_t kCustomAccount[] = L"custom";

std::shared_ptr<InstallerLogicBase> Checked(std::shared_ptr<InstallerLogicBase> logic) {
  if (!logic) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  return logic;
}

}  // namespace

ResolveProductLanguageOperation::ResolveProductLanguageOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void ResolveProductLanguageOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const auto unit = logic_->GetSpecification()->Get(EnterpriseInstaller::kProductUnit);
  if (unit->GetProperty("settings.language").empty()) {
    unit->SetProperty("settings.language", Common::Utf8ToWString(Common::GetUILanguage()));
  }
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("resolved product language: '{0}'.", unit->GetProperty("settings.language")));
}

ResolveRegistrationOperation::ResolveRegistrationOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                           std::string injectedAddress)
    : logic_(Checked(std::move(logic))), injectedAddress_(std::move(injectedAddress)) {}

void ResolveRegistrationOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const auto unit = logic_->GetSpecification()->Find(EnterpriseInstaller::kRegistrationUnit);
  if (!unit) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }
  if (unit->GetProperty("settings.mode").empty()) {
    const bool transform = logic_->IsMstMode();
    std::wstring mode;
    if (!unit->GetProperty("settings.login").empty()) {
      mode = EnterpriseInstaller::kRegistrationByCredentials;
    } else if (!unit->GetProperty("settings.regToken").empty()) {
      mode = EnterpriseInstaller::kRegistrationByToken;
    } else if (transform && !unit->GetProperty("settings.script").empty()) {
      mode = EnterpriseInstaller::kRegistrationScript;
    } else {
      const std::string address = injectedAddress_.empty() ? GetDefaultRegistrationAddress() : injectedAddress_;
      unit->SetProperty("settings.dcAddress", Common::Utf8ToWString(address));
      mode = transform ? EnterpriseInstaller::kRegistrationByToken : EnterpriseInstaller::kRegistrationDeviceFlow;
    }
    unit->SetProperty("settings.mode", mode);
  }
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("mode: '{0}'.", unit->GetProperty("settings.mode")));
}

ResolveServiceAccountOperation::ResolveServiceAccountOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(Checked(std::move(logic))) {}

void ResolveServiceAccountOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  auto filter = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  filter->AddPresent(kServiceAccount);
  for (const auto& unit : logic_->GetSpecification()->GetUnits(filter)) {
    if (unit->GetProperty(kServiceAccount) != kCustomAccount && !unit->GetProperty("settings.serviceUser.login").empty()) {
      Logging::LogString(Logging::INFORMATION, nullptr,
                         Common::Format("Specify custom account for '{0}'.", unit->GetProperty("id")));
      unit->SetProperty(kServiceAccount, kCustomAccount);
    }
  }
}

}  // namespace OrvaInstaller
