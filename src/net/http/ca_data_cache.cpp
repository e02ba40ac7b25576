/*
 * Keeps CA certificates in memory for each options object, keyed by its address. The map exists
 * only while at least one object is registered, so RegisterOptions must come before StoreCaData,
 * and UnregisterOptions must follow once for each registration. One lock guards the count and the
 * map.
 */
#include "net/http/ca_data_cache.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/x509.h>

#include <map>

#include "core/error/error.h"
#include "core/threading/static_mutex.h"
#include "net/http/http_errors.h"

namespace Http::Curl {
namespace {

struct CaDataContext {
  std::map<const GlobalOptions*, std::shared_ptr<const CaDataEntry>> entries;
};

Common::StaticMutex g_lock;
int g_livingOptions = 0;
CaDataContext* g_cache = nullptr;

Common::Error MakeSslError() {
  // The prefix is 5 characters long, so OpenSSL's text starts at its terminator and has 1019 bytes
  // left.
  char text[1024] = "SSL: ";
  ERR_error_string_n(ERR_get_error(), text + 5, sizeof text - 5);
  return Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kSslError, text);
}

}  // namespace

void CaDataEntry::PopulateX509Store(void* store) const {
  auto* x509Store = static_cast<X509_STORE*>(store);
  for (const std::vector<std::uint8_t>& der : certificates) {
    BIO* bio = BIO_new_mem_buf(der.data(), static_cast<int>(der.size()));
    X509* certificate = bio != nullptr ? d2i_X509_bio(bio, nullptr) : nullptr;
    BIO_free(bio);
    if (certificate == nullptr) throw MakeSslError();
    if (X509_STORE_add_cert(x509Store, certificate) != 1) {
      // Peeking leaves the error queued for MakeSslError. A certificate already in the store
      // counts as success.
      const unsigned long last = ERR_peek_last_error();
      if (ERR_GET_LIB(last) == ERR_LIB_X509 && ERR_GET_REASON(last) == X509_R_CERT_ALREADY_IN_HASH_TABLE) {
        ERR_clear_error();
      } else {
        Common::Error error = MakeSslError();
        X509_free(certificate);
        throw error;
      }
    }
    // The store holds its own reference, so this one is released either way.
    X509_free(certificate);
  }
}

void RegisterOptions() noexcept {
  Common::StaticMutexLock hold(g_lock);
  // If memory runs out the cache stays null: storing then does nothing and lookups find nothing.
  if (g_livingOptions++ == 0) g_cache = new (std::nothrow) CaDataContext;
}

void UnregisterOptions(const GlobalOptions* options) noexcept {
  Common::StaticMutexLock hold(g_lock);
  if (--g_livingOptions == 0) {
    delete g_cache;
    g_cache = nullptr;
  } else if (g_cache != nullptr) {
    // The entry must go with its object, or a later one at the same address would find it.
    g_cache->entries.erase(options);
  }
}

void StoreCaData(const GlobalOptions* options, CaCertificates certificates) {
  auto entry = std::make_shared<CaDataEntry>();
  entry->certificates = std::move(certificates);
  Common::StaticMutexLock hold(g_lock);
  if (g_cache != nullptr) g_cache->entries[options] = std::move(entry);
}

std::shared_ptr<const CaDataEntry> FindCaData(const GlobalOptions* options) {
  Common::StaticMutexLock hold(g_lock);
  if (g_cache == nullptr) return nullptr;
  const auto found = g_cache->entries.find(options);
  // The caller shares ownership, so the entry outlives its replacement or removal here.
  return found != g_cache->entries.end() ? found->second : nullptr;
}

}  // namespace Http::Curl
