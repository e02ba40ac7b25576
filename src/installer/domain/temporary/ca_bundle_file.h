#pragma once

// The extracted CA bundle as the TLS library opens it: through the host's
// file system, and only when it holds a certificate (the program may pin
// none, and the TLS library refuses an empty bundle).

#include <optional>
#include <string>

namespace EnterpriseInstaller {

// The host path of the bundle at caPath (a Windows path of the machine, or
// already a host path); none when the bundle holds no certificate.
std::optional<std::string> UsableCaBundle(const std::string& caPath);

}  // namespace EnterpriseInstaller
