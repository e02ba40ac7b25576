/*
 * Turns the data centre's address and the cloud client's TLS options into what the device-flow
 * client needs.
 */
#include "cloud/registration/authorization_server.h"

#include "installer/operations/resolution/server_address.h"

namespace OrvaInstaller {

namespace {
constexpr std::int32_t kAuthorizationServerPort = 443;
}  // namespace

Http::Endpoint GetAuthorizationServerAddress(const std::string& dcAddress) {
  return Http::Endpoint{NormalizeServerAddress(dcAddress, true) + "/bc", kAuthorizationServerPort, false};
}

RegistrationRestApi::TlsSettings ToAuthorizationServerTls(const Vesk::TlsOptions& tls) {
  RegistrationRestApi::TlsSettings settings;
  // skipVerification is tested first and so wins over machineRoots; caBundlePath is copied
  // whichever mode results.
  settings.mode = tls.skipVerification ? 2 : tls.machineRoots ? 3 : 4;
  settings.caBundlePath = tls.caBundlePath;
  return settings;
}

}  // namespace OrvaInstaller
