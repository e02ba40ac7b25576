#pragma once

// The HTTP proxy of the unit "httpProxy", and the error of the last check of
// the connection through it. Without that unit every query answers as for no
// proxy and every write is ignored. Nothing is cached: each call reads the
// unit; a property the unit lacks raises 0x624E81.

#include <optional>

#include "core/error/error.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

class HttpProxySettings {
 public:
  explicit HttpProxySettings(const EnterpriseInstaller::SpecificationPtr& specification);
  HttpProxySettings(const HttpProxySettings&) = delete;
  HttpProxySettings& operator=(const HttpProxySettings&) = delete;

  // The stored address whatever the mode: "host:port", "host" (port 80),
  // "[v6]:port" or "[v6]" (the host without brackets). An empty address
  // gives the defaults without reading the credentials.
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
