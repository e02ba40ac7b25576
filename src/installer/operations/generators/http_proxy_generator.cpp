#include "installer/operations/generators/http_proxy_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/text/installer_text.h"
#include "installer/operations/properties/package_units.h"

namespace EnterpriseInstaller {
namespace {

const MsiProperties kDisabled{{L"HTTP_PROXY_DISABLED", kTrueValue, false}};

}  // namespace

HttpProxyMsiPropertiesGenerator::HttpProxyMsiPropertiesGenerator(SpecificationPtr specification)
    : specification_(std::move(specification)) {}

MsiProperties HttpProxyMsiPropertiesGenerator::Generate(const std::wstring& package) {
  const auto units =
      specification_->GetUnits(SelectedUnitsFilter(specification_, PackageUnitWithIdFilter(package, kHttpProxyUnit)));
  if (units.empty()) return {};
  const SpecificationUnit& unit = *units.front();
  if (unit.GetProperty("settings.mode") == kProxyModeNone) return kDisabled;

  // "host" or "host:port", split at the first ":".
  const std::wstring address = unit.GetProperty("settings.address");
  const std::size_t colon = address.find(L':');
  const std::wstring host = address.substr(0, colon);
  const std::wstring port = colon == std::wstring::npos ? std::wstring() : address.substr(colon + 1);
  const std::wstring login = unit.GetProperty("settings.login");
  const std::wstring password = unit.GetProperty("settings.password");
  const bool internal = unit.GetProperty("settings.useForInternalCommunications") == kTrueValue;
  if (host.empty()) return kDisabled;

  MsiProperties properties{{L"HTTP_PROXY_ADDRESS", host, false}};
  if (!port.empty()) properties.push_back({L"HTTP_PROXY_PORT", port, false});
  if (!login.empty()) {
    properties.push_back({L"HTTP_PROXY_LOGIN", login, false});
    if (!password.empty()) properties.push_back({L"HTTP_PROXY_PASSWORD_ENCODED", ToBase64(password), true});
  }
  properties.push_back({L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", internal ? kTrueValue : kFalseValue, false});
  return properties;
}

}  // namespace EnterpriseInstaller
