#include "installer/operations/generators/registration_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/generators/registration_package.h"
#include "net/socket/local_host.h"

namespace EnterpriseInstaller {
namespace {

// The host part of "host:port"; an address without ":" is all host.
std::wstring HostPart(const std::wstring& address) {
  const std::size_t colon = address.rfind(L':');
  return colon == std::wstring::npos ? address : address.substr(0, colon);
}

std::wstring ReadIfPresent(const SpecificationUnit& unit, const std::string& name) {
  return unit.HasProperty(name) ? unit.GetProperty(name) : std::wstring();
}

// The optional properties that follow the credentials.
void AddOptions(const SpecificationUnit& unit, MsiProperties& properties) {
  const std::wstring tenant = ReadIfPresent(unit, "settings.tenant");
  if (!tenant.empty()) properties.push_back({L"REGISTRATION_TENANT", tenant, false});
  if (unit.HasProperty("settings.alternativeAddresses")) {
    properties.push_back({L"REGISTRATION_REQUIRED", kTrueValue, false});
  }
  if (unit.HasProperty("settings.transport")) {
    const std::wstring transport = unit.GetProperty("settings.transport");
    if (transport == kTransportCaSystem) {
      properties.push_back({L"REGISTRATION_CA_SYSTEM", kTrueValue, false});
    } else if (transport == kTransportCaBundle) {
      properties.push_back({L"REGISTRATION_CA_BUNDLE", kTrueValue, false});
    } else if (transport == kTransportPinnedPublicKey) {
      properties.push_back(
          {L"REGISTRATION_PINNED_PUBLIC_KEY", unit.GetProperty("settings.transport.pinnedPublicKey"), false});
    }
  }
  const std::wstring tag = ReadIfPresent(unit, "settings.deploymentTag");
  if (!tag.empty()) properties.push_back({L"REGISTRATION_DEPLOYMENT_TAG", tag, false});
}

}  // namespace

RegistrationMsiPropertiesGenerator::RegistrationMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties RegistrationMsiPropertiesGenerator::Generate(const std::wstring& package) {
  if (!IsRegistrationPackage(specification_, package)) return {};
  SpecificationUnitPtr unit = specification_->Find(kRegistrationUnit);
  if (!unit) return {};
  const std::wstring mode = unit->GetProperty("settings.mode");
  const bool byToken = mode == kRegistrationByToken;
  if (!byToken && mode != kRegistrationByCredentials) return {};
  const std::wstring address = unit->GetProperty(byToken ? "settings.dcAddress" : "settings.address");
  if (address.empty()) return {};

  MsiProperties properties{{L"REGISTRATION_ADDRESS", address, false}};
  const std::wstring login = unit->GetProperty("settings.login");
  const std::wstring password = unit->GetProperty("settings.password");
  const std::wstring accessToken = unit->GetProperty("settings.accessToken");
  const std::wstring regToken = unit->GetProperty("settings.regToken");

  const bool noCredentials = login.empty() || password.empty();
  const bool incomplete = byToken ? regToken.empty()
                                  : noCredentials && accessToken.empty() && !Network::IsLocalAddress(HostPart(address));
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
  AddOptions(*unit, properties);
  return properties;
}

}  // namespace EnterpriseInstaller
