#pragma once

// Small helpers about the addresses of servers, shared by the registration
// steps and the pages.

#include <string>

#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

// The cloud service's address used when nothing else names one.
std::string GetDefaultRegistrationAddress();

// "host:port" with the port in decimal; an IPv6 host is put in brackets so
// that the address reads back as one host and one port.
std::wstring FormatHostAndPort(const Network::HttpProxy& proxy);

// Every trailing "/" and "\" removed; then, unless the rest is empty or
// already has a "://", "https://" (secure) or "http://" put in front.
std::string NormalizeServerAddress(const std::string& address, bool secure);

}  // namespace OrvaInstaller
