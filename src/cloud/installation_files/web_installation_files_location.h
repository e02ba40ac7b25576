#pragma once

// Where this build's installation files are published for the registration
// address: the cloud account server names a base URL, and the resource
// string "WebInstallationFilesPath" the path of this build below it.

#include <functional>
#include <string>

#include "cloud/vesk/vesk_api.h"

namespace OrvaInstaller {

// What decides the registration address, in this order: the option
// "reg-address" (when given, even empty, nothing else but the default is
// consulted), the agent installed here, the injected address, the built-in
// default.
struct RegistrationAddressSources {
  bool optionGiven = false;
  std::wstring option;
  // The installed agent's address; empty when there is none. Its errors
  // propagate.
  std::function<std::wstring()> installedAgent;
  std::string injected;
};

// UTF-8; logs where the address came from.
std::string FindRegistrationAddress(const RegistrationAddressSources& sources);

// The base URL from the account server at `address` (anonymous, port 443,
// no proxy) with the build's path appended as it is; empty when the server
// cannot be asked or names no base URL (logged, never raised).
std::wstring GetWebInstallationFilesLocation(const std::string& address, const Vesk::TlsOptions& tls);

}  // namespace OrvaInstaller
