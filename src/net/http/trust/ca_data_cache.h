#pragma once
#include <memory>

#include "net/http/curl/global_options.h"
#include "net/http/trust/parsed_certificates.h"

// The CA certificates that each options object's provider returned, kept
// per process until the options object goes (or loads its provider again).
namespace Http::Curl {

struct CaDataEntry {
  CaCertificates certificates;
  // The certificates decoded once when the entry is stored; without them
  // (an entry made elsewhere) each population decodes them itself.
  std::shared_ptr<const ParsedCertificates> parsed = nullptr;
  // Adds every certificate to the store (an X509_STORE); one the store
  // already holds is skipped. Throws 0x0247FFFF "SSL: ..." on a certificate
  // that cannot be decoded or added.
  void PopulateX509Store(void* store) const;
};

// Counts a living options object (the cache exists while the count is not 0).
void RegisterOptions() noexcept;
// Forgets an options object and its entry.
void UnregisterOptions(const GlobalOptions* options) noexcept;
void StoreCaData(const GlobalOptions* options, CaCertificates certificates);
std::shared_ptr<const CaDataEntry> FindCaData(const GlobalOptions* options);

}  // namespace Http::Curl
