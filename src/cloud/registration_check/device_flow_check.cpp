/*
 * Asks the registration service for its metadata to show that device flow can start. Address, port
 * and TLS options are first converted to the forms the server client takes. Every Common::Error
 * from the request, including the one raised here for a bad status, leaves as a single connection
 * error that carries the original as its cause.
 */
#include "cloud/device_flow/server_api.h"
#include "cloud/registration_check/cloud_checks.h"
#include "cloud/registration_check/registration_check_errors.h"
#include "cloud/registration_check/service_address.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

RegistrationRestApi::TlsSettings ToServerTls(const Vesk::TlsOptions& tls) {
  RegistrationRestApi::TlsSettings settings;
  // Skipping verification wins over the machine's roots: both flags set give 2, machine roots
  // alone 3, neither 4. The bundle path is copied in all cases.
  settings.mode = tls.skipVerification ? 2 : tls.machineRoots ? 3 : 4;
  settings.caBundlePath = tls.caBundlePath;
  return settings;
}

}  // namespace

void CheckDeviceFlow(const std::string& address, const std::optional<Network::HttpProxy>& proxy,
                     const Vesk::TlsOptions& tls) {
  // Trailing slashes of the address go first, so that "/bc" follows the host once.
  const std::string url = NormalizeServerAddress(address, true) + "/bc";
  const ServiceAddress target = ParseServiceAddress(url, kCloudPort);
  Logging::LogMessage(nullptr, Common::Format("host: '{0}', port: '{1}'.", url, target.port).c_str());
  try {
    RegistrationRestApi::ServerApi server(Http::Endpoint{url, target.port, false}, proxy, ToServerTls(tls));
    const RegistrationRestApi::ServerResponse response = server.GetAuthorizationServerMetadata();
    if (response.status < 200 || response.status > 299) {
      // Serves only as the host and port pair that FormatHostAndPort takes; no proxy is meant.
      Network::HttpProxy hostAndPort;
      hostAndPort.host = target.host;
      hostAndPort.port = static_cast<std::uint16_t>(target.port);
      const std::wstring text = Common::Format(Common::GetLocalizedString(Common::Msg::CloudRegistrationServerStatus),
                                               FormatHostAndPort(hostAndPort), response.status);
      // Thrown inside the try block on purpose of the wrapping below: a 404 becomes 0x627565 as
      // the cause of 0x627566.
      throw Common::Error(COMMON_ERROR_LOCATION, kRegistrationServerStatusCode, text.c_str());
    }
  } catch (const Common::Error& error) {
    Common::Error failure(
        COMMON_ERROR_LOCATION, kCloudCannotConnectCode,
        Common::Format(Common::GetLocalizedString(Common::Msg::CloudCannotConnect), url, target.port).c_str());
    throw failure.SetCause(error);
  }
}

}  // namespace OrvaInstaller
