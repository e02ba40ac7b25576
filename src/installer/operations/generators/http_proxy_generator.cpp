/*
 * Translates the proxy unit of a package into properties, with three outcomes: nothing, the
 * disabled marker alone, or the proxy's details. The outcome depends on whether a selected unit
 * exists, whether it is enabled and whether its address has a host.
 */
#include "installer/operations/generators/http_proxy_generator.h"

#include <utility>

#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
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
  // Without a selected unit the package is told nothing, which differs from telling it that the
  // proxy is disabled.
  if (units.empty()) return {};
  const HttpProxyUnitSettings proxy(units.front());
  if (!proxy.IsEnabled()) return kDisabled;

  // "host" or "host:port", split at the first ":".
  const std::wstring address = proxy.Address();
  const std::size_t colon = address.find(L':');
  // "proxy:8080" gives host "proxy" and port "8080". Without a colon, find returns npos and substr
  // takes the whole address.
  const std::wstring host = address.substr(0, colon);
  const std::wstring port = colon == std::wstring::npos ? std::wstring() : address.substr(colon + 1);
  const std::wstring login = proxy.Login();
  const std::wstring password = proxy.Password();
  const bool internal = proxy.IsUsedForInternalCommunications();
  // An address such as ":8080" has a port but no host, so it counts as disabled.
  if (host.empty()) return kDisabled;

  MsiProperties properties{{L"HTTP_PROXY_ADDRESS", host, false}};
  if (!port.empty()) properties.push_back({L"HTTP_PROXY_PORT", port, false});
  if (!login.empty()) {
    properties.push_back({L"HTTP_PROXY_LOGIN", login, false});
    // A password is sent only along with a login; one without a login is dropped.
    if (!password.empty()) properties.push_back({L"HTTP_PROXY_PASSWORD_ENCODED", ToBase64(password), true});
  }
  properties.push_back({L"HTTP_PROXY_USE_FOR_INTERNAL_COMMUNICATIONS", internal ? kTrueValue : kFalseValue, false});
  return properties;
}

}  // namespace EnterpriseInstaller
