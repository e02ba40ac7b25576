#include "installer/framework/settings/http_proxy_settings.h"

#include <algorithm>

#include "core/strings/text_conversion.h"
#include "core/strings/value_text.h"
#include "installer/domain/keys/setting_values.h"
#include "core/installer/internal_error.h"
#include "msi/install/xml_packet_deserializer.h"

namespace OrvaInstaller {

namespace {

struct HostAndPort {
  std::wstring host;
  std::uint16_t port = 80;
};

// "host:port" splits at the first colon. An IPv6 literal has colons of its
// own: in brackets it may carry a port; bare (two colons or more) it is a
// host alone. Text after the brackets other than ":port" keeps the whole
// address as the host, so a check of it fails visibly.
HostAndPort SplitAddress(const std::wstring& address) {
  HostAndPort result;
  if (address.front() == L'[') {
    const std::size_t close = address.find(L']');
    if (close != std::wstring::npos) {
      const std::wstring rest = address.substr(close + 1);
      if (rest.empty() || rest.front() == L':') {
        result.host = address.substr(1, close - 1);
        if (!rest.empty()) result.port = Serialization::ParseUnsignedShort(rest.substr(1));
        return result;
      }
    }
    result.host = address;
    return result;
  }
  const std::size_t colon = address.find(L':');
  if (colon == std::wstring::npos || std::count(address.begin(), address.end(), L':') > 1) {
    result.host = address;
    return result;
  }
  result.host = address.substr(0, colon);
  result.port = Serialization::ParseUnsignedShort(address.substr(colon + 1));
  return result;
}

}  // namespace

HttpProxySettings::HttpProxySettings(const EnterpriseInstaller::SpecificationPtr& specification) {
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  settings_ = EnterpriseInstaller::HttpProxyUnitSettings::Find(*specification);
}

Network::HttpProxy HttpProxySettings::GetProxySettings() const {
  Network::HttpProxy proxy;
  if (!settings_) return proxy;
  const std::wstring address = settings_->Address();
  if (address.empty()) return proxy;
  const HostAndPort split = SplitAddress(address);
  proxy.host = Common::WideToUtf8String(split.host);
  proxy.port = split.port;
  proxy.login = Common::WideToUtf8String(settings_->Login());
  proxy.password = Common::WideToUtf8String(settings_->Password());
  return proxy;
}

void HttpProxySettings::SetProxySettings(const Network::HttpProxy& proxy) {
  if (!settings_) return;
  settings_->SetMode(proxy.host.empty() ? EnterpriseInstaller::kProxyModeNone : EnterpriseInstaller::kProxyModeCustom);
  std::wstring host = Common::Utf8ToWString(proxy.host);
  if (host.find(L':') != std::wstring::npos) host = L"[" + host + L"]";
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
