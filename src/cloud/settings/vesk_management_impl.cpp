#include "cloud/settings/vesk_management_impl.h"

#include "cloud/vesk/vesk_api.h"
#include "installer/domain/experts/component_properties.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

Http::Endpoint AccountServer(const std::string& url) { return Http::Endpoint{Vesk::NormalizeUrl(url), 443, false}; }

}  // namespace

CloudVeskManagementImpl::CloudVeskManagementImpl(EnterpriseInstaller::SpecificationPtr specification,
                                       EnhancedSecurity::EnhancedSecurityApiFactory enhancedSecurity)
    : specification_(std::move(specification)),
      settings_(specification_ ? EnterpriseInstaller::RegistrationUnitSettings::Find(*specification_) : std::nullopt),
      enhancedSecurity_(std::move(enhancedSecurity)) {}

std::wstring CloudVeskManagementImpl::GetBackupConsoleAddress(const std::string& caBundlePath) {
  const std::string address = GetAddress();
  const Credentials credentials = GetCredentials();
  if (address.empty() || (credentials.login.empty() && credentials.password.empty())) {
    throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
  }
  const Vesk::TlsOptions tls{caBundlePath};
  const std::string dataCentre =
      Vesk::VeskApi(AccountServer(address), tls, std::nullopt).GetRegionalServer(Core::ConvertToUtf8(credentials.login));
  std::string console =
      Vesk::VeskApi(AccountServer(dataCentre), credentials, tls, std::nullopt).GetBackupConsoleAddress().serverAddress;
  if (!console.starts_with("https://")) console = "https://" + console;
  return Common::Utf8ToWString(console);
}

void CloudVeskManagementImpl::SetAddress(const std::string& address) {
  if (settings_) settings_->SetAddress(Common::Utf8ToWString(address));
}

void CloudVeskManagementImpl::SetDcAddress(const std::string& address) {
  if (settings_) settings_->SetDcAddress(Common::Utf8ToWString(address));
}

void CloudVeskManagementImpl::SetRegToken(const std::string& token) {
  if (settings_) settings_->SetRegToken(Common::Utf8ToWString(token));
}

std::string CloudVeskManagementImpl::GetAddress() const {
  return settings_ ? Core::ConvertToUtf8(settings_->Address()) : std::string();
}

std::string CloudVeskManagementImpl::GetDcAddress() const {
  return settings_ ? Core::ConvertToUtf8(settings_->DcAddress()) : std::string();
}

std::string CloudVeskManagementImpl::GetRegToken() const {
  return settings_ ? Core::ConvertToUtf8(settings_->RegToken()) : std::string();
}

void CloudVeskManagementImpl::SetCredentials(const Credentials& credentials) {
  if (!settings_) return;
  settings_->SetLogin(credentials.login);
  settings_->SetPassword(credentials.password);
}

Credentials CloudVeskManagementImpl::GetCredentials() const {
  if (!settings_) return {};
  return {settings_->Login(), settings_->Password()};
}

void CloudVeskManagementImpl::GetScript(std::wstring& script, std::wstring& parameters) const {
  if (!settings_) return;
  script = settings_->Script();
  parameters = settings_->ScriptParams();
}

void CloudVeskManagementImpl::SetMode(RegistrationMode mode) {
  if (settings_) settings_->SetMode(RegistrationModeText(mode));
}

RegistrationMode CloudVeskManagementImpl::GetMode() const {
  return settings_ ? RegistrationModeFromText(settings_->Mode()) : kRegistrationSkip;
}

void CloudVeskManagementImpl::SetValidationError(const Common::Error& error) {
  validationError_ = error;
  // Success is written as nothing between the quotes.
  Logging::LogFormatted(nullptr, "Validation error:\n'{0}'",
                        error.GetCode() != 0 ? Common::Error::GetFullText(error) : std::wstring());
}

Common::Error CloudVeskManagementImpl::GetValidationError() const { return validationError_; }

void CloudVeskManagementImpl::SetUnavailableCriticalHosts(const std::vector<std::string>& hosts) {
  unavailableCriticalHosts_ = hosts;
}
std::vector<std::string> CloudVeskManagementImpl::GetUnavailableCriticalHosts() const { return unavailableCriticalHosts_; }
void CloudVeskManagementImpl::SetUnavailableHosts(const std::vector<std::string>& hosts) { unavailableHosts_ = hosts; }
std::vector<std::string> CloudVeskManagementImpl::GetUnavailableHosts() const { return unavailableHosts_; }

bool CloudVeskManagementImpl::IsEnhancedSecurityEnabled() {
  try {
    if (!enhancedSecurity_) {
      throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
    }
    const bool enabled = enhancedSecurity_()->IsEnhancedSecurityEnabled();
    Logging::LogFormatted(nullptr, "enhanced security: '{0}'.", enabled ? L"1" : L"0");
    return enabled;
  } catch (const Common::Error& error) {
    Logging::LogFormatted(nullptr, "Failed to get enhanced security mode:\n'{0}'", Common::Error::GetFullText(error));
    return false;
  }
}

std::shared_ptr<EnterpriseInstaller::PropertyFilter> CloudVeskManagementImpl::GetRegisterableComponentsFilter() const {
  auto filter = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  filter->AddPresent(EnterpriseInstaller::kRegistersWithCloudProperty);
  return filter;
}

std::shared_ptr<CloudVeskManagement> CreateCloudVeskManagement(EnterpriseInstaller::SpecificationPtr specification) {
  return std::make_shared<CloudVeskManagementImpl>(std::move(specification), &EnhancedSecurity::CreateEnhancedSecurityApi);
}

}  // namespace OrvaInstaller
