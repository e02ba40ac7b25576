/*
 * Checks the registration settings in the specification and either raises the problem or stores it
 * on the registration management. Execute wraps ExecuteUnsafe, which filters out runs with nothing
 * to check, then validates the proxy settings, then hands over to one routine per mode. Those
 * routines test for missing input before any network call and leave the network work to
 * CheckByCredentials and CheckDeviceFlow. The management object is shared state: it supplies
 * addresses and credentials, and receives the validation error and the lists of unreachable hosts.
 */
#include "cloud/registration_check/check_cloud_registration_operation.h"

#include "cloud/registration_check/cloud_checks.h"
#include "cloud/registration_check/registration_check_errors.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/experts/component_filter.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

Common::Error CatalogError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey message) {
  return Common::Error(location, code, Common::GetLocalizedString(message));
}

}  // namespace

CheckCloudRegistrationOperation::CheckCloudRegistrationOperation(InstallerLogicPtr logic,
                                                                 std::shared_ptr<CloudVeskManagements> managements,
                                                                 std::shared_ptr<CmdLogic> options, bool critical,
                                                                 CaBundleSource caBundle)
    : logic_(std::move(logic)),
      managements_(std::move(managements)),
      options_(std::move(options)),
      critical_(critical),
      caBundle_(std::move(caBundle)) {
  // All three pointers are dereferenced later without another test, so null is refused here. This
  // must also come before the fallback below, which uses `logic_`.
  if (!logic_ || !managements_ || !options_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  if (!caBundle_) caBundle_ = InstallerCaBundle(logic_);
}

// Asks for the management on each call rather than keeping it, since the logic can switch to
// another one. A null result becomes an internal error, so callers may dereference what they get.
std::shared_ptr<CloudVeskManagement> CheckCloudRegistrationOperation::Management() const {
  std::shared_ptr<CloudVeskManagement> management = managements_->Current(*logic_);
  if (!management) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  return management;
}

void CheckCloudRegistrationOperation::Execute(EnterpriseInstaller::OperationHandler& handler) {
  // Outside the try block: without a management there is nowhere to record an error, so this
  // failure is raised even when the check is not critical.
  const std::shared_ptr<CloudVeskManagement> management = Management();
  try {
    ExecuteUnsafe(handler);
  } catch (const Common::Error& error) {
    // The rethrow leaves the management's recorded validation error as it was; only a non-critical
    // failure or a pass replaces it.
    if (critical_) throw;
    management->SetValidationError(error);
    return;
  }
  // A pass, which includes a skipped check, overwrites the error of an earlier run, so a corrected
  // setting doesn't keep showing its old failure.
  management->SetValidationError(Common::Error());
}

// Narrows the management's registerable components to those to be installed, then asks whether the
// specification has a unit that matches.
bool CheckCloudRegistrationOperation::WillInstallRegisterableComponent(const CloudVeskManagement& management) const {
  const auto filter = EnterpriseInstaller::CreateComponentsToInstallFilter(logic_->GetComponentExpert(),
                                                                           management.GetRegisterableComponentsFilter());
  return logic_->GetSpecification()->HasUnits(filter);
}

void CheckCloudRegistrationOperation::ExecuteUnsafe(EnterpriseInstaller::OperationHandler&) {
  const std::shared_ptr<CloudVeskManagement> management = Management();
  const auto registration = EnterpriseInstaller::RegistrationUnitSettings::Find(*logic_->GetSpecification());
  // A missing registration unit gives an empty mode, which matches none of the three modes below
  // and so ends as a skip.
  const std::wstring mode = registration ? registration->Mode() : std::wstring();
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("mode: '{0}'.", mode));
  const bool registers = WillInstallRegisterableComponent(*management);
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("any registerable component will be installed: '{0}'.", registers ? "1" : "0"));
  // Decided before the proxy is looked at, so a run that registers nothing is not stopped by bad
  // proxy settings.
  if ((mode != EnterpriseInstaller::kRegistrationByCredentials && mode != EnterpriseInstaller::kRegistrationByToken &&
       mode != EnterpriseInstaller::kRegistrationDeviceFlow) ||
      !registers) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }

  const std::shared_ptr<HttpProxySettings> proxySettings = logic_->GetHttpProxySettings();
  // Applies to all three modes, so a proxy error also stops by-token registration, although that
  // branch opens no connection. The stored error is raised unchanged and keeps its own code.
  const Common::Error proxyError = proxySettings->GetCheckError();
  if (proxyError.GetCode() != 0) {
    Logging::LogString(Logging::INFORMATION, nullptr, "HTTP proxy settings is not valid.");
    throw proxyError;
  }
  // Stays empty when the proxy is disabled, which tells the checks to connect directly.
  std::optional<Network::HttpProxy> proxy;
  if (proxySettings->IsEnabled()) proxy = proxySettings->GetProxySettings();

  if (mode == EnterpriseInstaller::kRegistrationByCredentials) {
    CheckByCredentialsMode(*management, proxy);
  } else if (mode == EnterpriseInstaller::kRegistrationByToken) {
    CheckByTokenMode(*management);
  } else {
    CheckDeviceFlowMode(*management, proxy);
  }
}

// Missing input is reported before anything is sent. The management is not const here because the
// unreachable hosts are written back to it.
void CheckCloudRegistrationOperation::CheckByCredentialsMode(CloudVeskManagement& management,
                                                             const std::optional<Network::HttpProxy>& proxy) {
  const std::string address = management.GetAddress();
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("address: '{0}'.", address));
  if (address.empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kAddressNotSpecifiedCode, Common::Msg::CloudAddressNotSpecified);
  }
  const Credentials credentials = management.GetCredentials();
  if (credentials.login.empty() || credentials.password.empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kCredentialsNotSpecifiedCode, Common::Msg::CloudCredentialsNotSpecified);
  }
  const Vesk::TlsOptions tls = MakeInstallerTls(options_->HasOption(kSkipCertVerificationOption), caBundle_);

  // The pages show what was found, also when the check ends early.
  UnreachableHosts unreachable;
  try {
    CheckByCredentials(address, credentials, proxy, tls, unreachable);
  } catch (...) {
    management.SetUnavailableCriticalHosts(unreachable.critical);
    management.SetUnavailableHosts(unreachable.other);
    throw;
  }
  // Empty lists are stored too, which clears the hosts a previous run had found.
  management.SetUnavailableCriticalHosts(unreachable.critical);
  management.SetUnavailableHosts(unreachable.other);
  // Raised only after both lists are stored. One unreachable "web" host fails the check, whereas
  // hosts found only in the other list are stored and the check passes.
  if (!unreachable.critical.empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kCriticalHostsUnavailableCode,
                       Common::Msg::CloudCriticalHostsUnavailable);
  }
}

// Uses the data centre address, not the one read in credentials mode. A token passes if it is not
// empty; whether the server would accept it stays open until registration.
void CheckCloudRegistrationOperation::CheckByTokenMode(const CloudVeskManagement& management) {
  const std::string address = management.GetDcAddress();
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("address: '{0}'.", address));
  if (address.empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kAddressNotSpecifiedCode, Common::Msg::CloudAddressNotSpecified);
  }
  if (management.GetRegToken().empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kTokenNotSpecifiedCode, Common::Msg::CloudTokenNotSpecified);
  }
  Logging::LogString(Logging::INFORMATION, nullptr, "A registration token is not validated. Skipped");
}

void CheckCloudRegistrationOperation::CheckDeviceFlowMode(const CloudVeskManagement& management,
                                                          const std::optional<Network::HttpProxy>& proxy) {
  const std::string address = management.GetDcAddress();
  Logging::LogString(Logging::INFORMATION, nullptr, Common::Format("address: '{0}'.", address));
  if (address.empty()) {
    throw CatalogError(COMMON_ERROR_LOCATION, kAddressNotSpecifiedCode, Common::Msg::CloudAddressNotSpecified);
  }
  // Needs no login or token, only an address. Certificate options are built as in credentials
  // mode, so the skip option works the same for both.
  CheckDeviceFlow(address, proxy, MakeInstallerTls(options_->HasOption(kSkipCertVerificationOption), caBundle_));
}

}  // namespace OrvaInstaller
