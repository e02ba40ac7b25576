/*
 * Keeps the registration choices as text properties of the specification's "registration" unit and
 * the findings of the last check in plain members. Addresses and the token pass through SetText
 * and GetText, which convert between the callers' UTF-8 and the unit's wide text; credentials and
 * script values are wide already. GetBackupConsoleAddress reads the stored address and credentials
 * back and puts two questions to the account servers, the second depending on the answer to the
 * first. Enhanced security is asked of a client made on demand.
 */
#include "cloud/settings/vesk_management_impl.h"

#include "cloud/vesk/vesk_api.h"
#include "core/i18n/catalog.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

constexpr const char* kMode = "settings.mode";
constexpr const char* kAddress = "settings.address";
constexpr const char* kDcAddress = "settings.dcAddress";
constexpr const char* kLogin = "settings.login";
constexpr const char* kPassword = "settings.password";
constexpr const char* kRegToken = "settings.regToken";
constexpr const char* kScript = "settings.script";
constexpr const char* kScriptParams = "settings.scriptParams";

Http::Endpoint AccountServer(const std::string& url) { return Http::Endpoint{Vesk::NormalizeUrl(url), 443, false}; }

}  // namespace

// The lookup goes through the member, because the parameter has already been moved from when unit_
// is initialized.
CloudVeskManagementImpl::CloudVeskManagementImpl(EnterpriseInstaller::SpecificationPtr specification,
                                       EnhancedSecurity::EnhancedSecurityApiFactory enhancedSecurity)
    : specification_(std::move(specification)),
      unit_(specification_ ? specification_->Find(L"registration") : nullptr),
      enhancedSecurity_(std::move(enhancedSecurity)) {}

void CloudVeskManagementImpl::SetText(const char* name, const std::string& value) {
  if (unit_) unit_->SetProperty(name, Common::Utf8ToWString(value));
}

std::string CloudVeskManagementImpl::GetText(const char* name) const {
  return unit_ ? Core::ConvertToUtf8(unit_->GetProperty(name)) : std::string();
}

std::wstring CloudVeskManagementImpl::GetBackupConsoleAddress(const std::string& caBundlePath) {
  const std::string address = GetAddress();
  const Credentials credentials = GetCredentials();
  // Either half of the credentials is enough to go on; only a missing address or a login and
  // password that are both empty stop here.
  if (address.empty() || (credentials.login.empty() && credentials.password.empty())) {
    throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
  }
  const Vesk::TlsOptions tls{caBundlePath};
  // The first client is anonymous: the server at the stored address gets the login as a query
  // value, never the password, and answers with the data centre that holds the account.
  const std::string dataCentre =
      Vesk::VeskApi(AccountServer(address), tls, std::nullopt).GetRegionalServer(Core::ConvertToUtf8(credentials.login));
  std::string console =
      Vesk::VeskApi(AccountServer(dataCentre), credentials, tls, std::nullopt).GetBackupConsoleAddress().serverAddress;
  if (!console.starts_with("https://")) console = "https://" + console;
  return Common::Utf8ToWString(console);
}

void CloudVeskManagementImpl::SetAddress(const std::string& address) { SetText(kAddress, address); }
void CloudVeskManagementImpl::SetDcAddress(const std::string& address) { SetText(kDcAddress, address); }
void CloudVeskManagementImpl::SetRegToken(const std::string& token) { SetText(kRegToken, token); }
std::string CloudVeskManagementImpl::GetAddress() const { return GetText(kAddress); }
std::string CloudVeskManagementImpl::GetDcAddress() const { return GetText(kDcAddress); }
std::string CloudVeskManagementImpl::GetRegToken() const { return GetText(kRegToken); }

void CloudVeskManagementImpl::SetCredentials(const Credentials& credentials) {
  if (!unit_) return;
  unit_->SetProperty(kLogin, credentials.login);
  unit_->SetProperty(kPassword, credentials.password);
}

Credentials CloudVeskManagementImpl::GetCredentials() const {
  if (!unit_) return {};
  return {unit_->GetProperty(kLogin), unit_->GetProperty(kPassword)};
}

void CloudVeskManagementImpl::GetScript(std::wstring& script, std::wstring& parameters) const {
  // Without the unit both strings keep what the caller had in them.
  if (!unit_) return;
  script = unit_->GetProperty(kScript);
  parameters = unit_->GetProperty(kScriptParams);
}

void CloudVeskManagementImpl::SetMode(RegistrationMode mode) {
  // The mode is stored as text, not as its number, and GetMode maps it back, so a text outside the
  // table reads as skip.
  if (unit_) unit_->SetProperty(kMode, RegistrationModeText(mode));
}

RegistrationMode CloudVeskManagementImpl::GetMode() const {
  return unit_ ? RegistrationModeFromText(unit_->GetProperty(kMode)) : kRegistrationSkip;
}

void CloudVeskManagementImpl::SetValidationError(const Common::Error& error) {
  // Replaces the previous finding, so an error with code 0 clears an earlier failure.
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
    // Raised inside the try, so a missing factory is logged and answered with false just as a
    // failing client is. Other exception types still reach the caller.
    if (!enhancedSecurity_) {
      throw Common::Error(COMMON_ERROR_LOCATION, 0x624E20, Common::GetLocalizedString(Common::Msg::InternalError));
    }
    // The client lives for this statement only and the answer is not kept, so each call asks anew.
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
  // Matches on the presence of the property; its value plays no part.
  filter->AddPresent("registration");
  return filter;
}

std::shared_ptr<CloudVeskManagement> CreateCloudVeskManagement(EnterpriseInstaller::SpecificationPtr specification) {
  // Binds the real client factory; the constructor accepts any other callable that returns an
  // EnhancedSecurityApi.
  return std::make_shared<CloudVeskManagementImpl>(std::move(specification), &EnhancedSecurity::CreateEnhancedSecurityApi);
}

}  // namespace OrvaInstaller
