/*
 * Translates between the single address text kept in the specification and the separate host, port
 * and credentials the network code uses. Reading splits the text with SplitProxyAddress, and
 * writing joins it again in a form that the same function can split. The result of the last
 * connection check is held only in this object, not in the specification.
 */
#include "installer/framework/settings/http_proxy_settings.h"

#include <algorithm>

#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"
#include "installer/domain/keys/setting_values.h"
#include "core/installer/internal_error.h"
#include "net/socket/port_number.h"

namespace OrvaInstaller {

ProxyAddressParts SplitProxyAddress(const std::wstring& address) {
  ProxyAddressParts result;
  if (!address.empty() && address.front() == L'[') {
    const std::size_t close = address.find(L']');
    if (close != std::wstring::npos) {
      const std::wstring rest = address.substr(close + 1);
      // "[::1]:3128" gives host "::1" and port "3128", and "[::1]" gives no port. "[::1]x" and a
      // missing closing bracket drop out to the lines below, which keep the whole text as the
      // host.
      if (rest.empty() || rest.front() == L':') {
        result.host = address.substr(1, close - 1);
        if (!rest.empty()) result.port = rest.substr(1);
        return result;
      }
    }
    result.host = address;
    return result;
  }
  const std::size_t colon = address.find(L':');
  // The colon count tells a bare IPv6 literal from a host with a port: "::1" has two and stays
  // whole, "proxy:3128" has one and is split.
  if (colon == std::wstring::npos || std::count(address.begin(), address.end(), L':') > 1) {
    result.host = address;
    return result;
  }
  result.host = address.substr(0, colon);
  result.port = address.substr(colon + 1);
  return result;
}

HttpProxySettings::HttpProxySettings(const EnterpriseInstaller::SpecificationPtr& specification) {
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  settings_ = EnterpriseInstaller::HttpProxyUnitSettings::Find(*specification);
}

Network::HttpProxy HttpProxySettings::GetProxySettings() const {
  Network::HttpProxy proxy;
  if (!settings_) return proxy;
  const std::wstring address = settings_->Address();
  if (address.empty()) return proxy;
  const ProxyAddressParts split = SplitProxyAddress(address);
  proxy.host = Common::WideToUtf8String(split.host);
  // Without a port text the default of HttpProxy stays. A text that does not parse, as in
  // "proxy:abc", becomes 0 instead of falling back to that default.
  if (split.port) proxy.port = Network::ParsePortNumber(*split.port).value_or(0);
  proxy.login = Common::WideToUtf8String(settings_->Login());
  proxy.password = Common::WideToUtf8String(settings_->Password());
  return proxy;
}

void HttpProxySettings::SetProxySettings(const Network::HttpProxy& proxy) {
  if (!settings_) return;
  settings_->SetMode(proxy.host.empty() ? EnterpriseInstaller::kProxyModeNone : EnterpriseInstaller::kProxyModeCustom);
  std::wstring host = Common::Utf8ToWString(proxy.host);
  // Without brackets "::1" and 3128 would be stored as "::1:3128", which reads back as a host
  // without a port.
  if (host.find(L':') != std::wstring::npos) host = L"[" + host + L"]";
  // An empty host is written too: port 80 gives ":80", which reads back as an empty host.
  settings_->SetAddress(host + L":" + Common::ToWString(proxy.port));
  settings_->SetLogin(Common::Utf8ToWString(proxy.login));
  settings_->SetPassword(Common::Utf8ToWString(proxy.password));
}

bool HttpProxySettings::IsEnabled() const {
  return settings_ && settings_->IsEnabled();
}

bool HttpProxySettings::IsUsedForInternalCommunications() const {
  return settings_ && settings_->IsUsedForInternalCommunications();
}

void HttpProxySettings::SetUsedForInternalCommunications(bool value) {
  if (settings_) settings_->SetUsedForInternalCommunications(value);
}

Common::Error HttpProxySettings::GetCheckError() const { return checkError_; }

void HttpProxySettings::SetCheckError(const Common::Error& error) { checkError_ = error; }

}  // namespace OrvaInstaller
