/*
 * Builds the properties with which the package registers at a server, either by token or by
 * credentials. Generate checks the package, the unit, the mode and the address in turn, and yields
 * nothing if one of them does not fit. It then sends the address, and adds one form of
 * authentication and the options only when the data is sufficient for the mode.
 */
#include "installer/operations/generators/registration_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/generators/registration_package.h"
#include "net/socket/local_host.h"

namespace EnterpriseInstaller {
namespace {

// The host part of "host:port"; an address without ":" is all host.
std::wstring HostPart(const std::wstring& address) {
  // Searches from the end, so only the text after the last colon is cut off: "server:443" gives
  // "server".
  const std::size_t colon = address.rfind(L':');
  return colon == std::wstring::npos ? address : address.substr(0, colon);
}

// The optional properties that follow the credentials.
void AddOptions(const RegistrationUnitSettings& registration, MsiProperties& properties) {
  using Keys = RegistrationUnitSettings;
  const std::wstring tenant = registration.Has(Keys::kTenant) ? registration.Tenant() : std::wstring();
  if (!tenant.empty()) properties.push_back({L"REGISTRATION_TENANT", tenant, false});
  // Only the setting's presence counts here; its value is not passed on.
  if (registration.Has(Keys::kAlternativeAddresses)) {
    properties.push_back({L"REGISTRATION_REQUIRED", kTrueValue, false});
  }
  if (registration.Has(Keys::kTransport)) {
    const std::wstring transport = registration.Transport();
    // At most one of the three transport properties is sent, and an unrecognized value adds none.
    if (transport == kTransportCaSystem) {
      properties.push_back({L"REGISTRATION_CA_SYSTEM", kTrueValue, false});
    } else if (transport == kTransportCaBundle) {
      properties.push_back({L"REGISTRATION_CA_BUNDLE", kTrueValue, false});
    } else if (transport == kTransportPinnedPublicKey) {
      properties.push_back(
          {L"REGISTRATION_PINNED_PUBLIC_KEY", registration.TransportPinnedPublicKey(), false});
    }
  }
  const std::wstring tag = registration.Has(Keys::kDeploymentTag) ? registration.DeploymentTag() : std::wstring();
  if (!tag.empty()) properties.push_back({L"REGISTRATION_DEPLOYMENT_TAG", tag, false});
}

}  // namespace

RegistrationMsiPropertiesGenerator::RegistrationMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties RegistrationMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (!IsRegistrationPackage(specification_, package)) return {};
  const auto registration = RegistrationUnitSettings::Find(*specification_);
  if (!registration) return {};
  const std::wstring mode = registration->Mode();
  const bool byToken = mode == kRegistrationByToken;
  if (!byToken && mode != kRegistrationByCredentials) return {};
  // Each mode reads its address from its own setting, and there is no fallback from one to the
  // other.
  const std::wstring address = byToken ? registration->DcAddress() : registration->Address();
  if (address.empty()) return {};

  MsiProperties properties{{L"REGISTRATION_ADDRESS", address, false}};
  const std::wstring login = registration->Login();
  const std::wstring password = registration->Password();
  const std::wstring accessToken = registration->AccessToken();
  const std::wstring regToken = registration->RegToken();

  const bool noCredentials = login.empty() || password.empty();
  // Token mode needs the registration token. Credentials mode needs a login with a password, or an
  // access token, unless the server's host is local.
  const bool incomplete = byToken ? regToken.empty()
                                  : noCredentials && accessToken.empty() && !Network::IsLocalAddress(HostPart(address));
  // The address is still sent, but without authentication and without the options that AddOptions
  // would add.
  if (incomplete) return properties;

  // Both tokens grant registration, so neither is ever shown in a log.
  if (!regToken.empty()) {
    properties.push_back({L"REGISTRATION_TOKEN", regToken, true});
  } else if (!accessToken.empty()) {
    properties.push_back({L"REGISTRATION_TOKEN", accessToken, true});
  } else if (!noCredentials) {
    properties.push_back({L"REGISTRATION_LOGIN", login, false});
    properties.push_back({L"REGISTRATION_PASSWORD_ENCODED", ToBase64(password), true});
  }
  AddOptions(*registration, properties);
  return properties;
}

}  // namespace EnterpriseInstaller
