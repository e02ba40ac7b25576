#pragma once

// Where and how the device-flow registration reaches its authorisation
// server: "/bc" below the data centre's address, over HTTPS on 443, as the
// installer's public OAuth client, verified like every cloud client of the
// installer (the CA bundle with host names; nothing only with the option
// "skip-https-cert-verification").

#include <memory>
#include <string>

#include "cloud/device_flow/server_api.h"
#include "cloud/vesk/vesk_api.h"

namespace OrvaInstaller {

// The installer's OAuth client and the scope it asks for.
inline constexpr char kDeviceFlowClientId[] = "4b0a4b8e-1f4e-4c38-9d5f-6a1c2e7b9f10";
inline constexpr char kDeviceFlowScope[] = "urn:tarnwell.com:tenant-id::backup_agent_admin";

// The data centre's address (trailing slashes dropped, "https://" added when
// it names no scheme) with "/bc", port 443.
Http::Endpoint GetAuthorizationServerAddress(const std::string& dcAddress);

RegistrationRestApi::TlsSettings ToAuthorizationServerTls(const Vesk::TlsOptions& tls);

}  // namespace OrvaInstaller
