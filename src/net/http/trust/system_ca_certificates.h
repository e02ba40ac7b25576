#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "net/http/curl/global_options.h"
#include "platform/security/cert_store.h"

// The local machine's certificates that may anchor TLS server
// authentication: those of "CA", then those of "ROOT", as DER.
namespace Http {

// Throws Common::Error with the Windows error as cause when a store cannot be
// opened or a usage cannot be read; never a partial list.
CaCertificates EnumSystemCACertificates();
void EnumSystemCACertificatesInStore(const char* storeName, CaCertificates& list);
// A usage property, when present, decides; else the certificate's extension;
// a certificate with neither is good for every use.
bool CertUsageIsServerAuth(const Platform::CERT_CONTEXT* certificate, std::uint32_t flags);

// Whether a list of enhanced key usages allows server authentication.
bool UsagesAllowServerAuth(const std::vector<std::string>& usages);
// The extension's answer for a certificate without a usage property.
bool ServerAuthByExtension(const std::vector<std::uint8_t>& der);

}  // namespace Http
