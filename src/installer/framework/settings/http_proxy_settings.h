#pragma once

// The HTTP proxy of the unit "httpProxy", and the error of the last check of
// the connection through it. Without that unit every query answers as for no
// proxy and every write is ignored. Nothing is cached: each call reads the
// unit; a property the unit lacks raises 0x624E81.

#include <optional>
#include <string>

#include "core/error/error.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

// The parts of a stored or given proxy address. "host:port" splits at the
// first colon. An IPv6 literal has colons of its own: in brackets it may
// carry a port; bare (two colons or more) it is a host alone. Text after the
// brackets other than ":port" keeps the whole address as the host, so a
// check of it fails visibly. `port` is the text after the colon, when there
// is one (possibly empty).
struct ProxyAddressParts {
  std::wstring host;
  std::optional<std::wstring> port;
};
ProxyAddressParts SplitProxyAddress(const std::wstring& address);

class HttpProxySettings {
 public:
  explicit HttpProxySettings(const EnterpriseInstaller::SpecificationPtr& specification);
  HttpProxySettings(const HttpProxySettings&) = delete;
  HttpProxySettings& operator=(const HttpProxySettings&) = delete;

  // The stored address whatever the mode: "host:port", "host" (port 80),
  // "[v6]:port" or "[v6]" (the host without brackets). An empty address
  // gives the defaults without reading the credentials. A port text that is
  // not a number from 1 to 65535 gives port 0, which no connection takes,
  // rather than some other port.
  Network::HttpProxy GetProxySettings() const;
  // Mode "none" for an empty host, else "custom"; an IPv6 host is written
  // in brackets so that it reads back.
  void SetProxySettings(const Network::HttpProxy& proxy);

  bool IsEnabled() const;
  bool IsUsedForInternalCommunications() const;
  void SetUsedForInternalCommunications(bool value);

  // Kept for the pages and the registration check; empty at first.
  Common::Error GetCheckError() const;
  void SetCheckError(const Common::Error& error);

 private:
  std::optional<EnterpriseInstaller::HttpProxyUnitSettings> settings_;
  Common::Error checkError_;
};

}  // namespace OrvaInstaller
