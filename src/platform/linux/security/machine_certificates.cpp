/*
 * Gives callers a shared index of the certificates in the machine's CA and ROOT stores and reads
 * the stores again only when they have changed. Each request compares the stores' current stamps
 * with those kept beside the cached index and, if they differ, builds a new index under the
 * cache's lock. An index already handed out stays valid through its shared pointer after a newer
 * one replaces it.
 */
#include "platform/security/machine_certificates.h"

#include <atomic>
#include <mutex>

#include "platform/linux/security/machine_certificate_index.h"
#include "platform/system/last_error.h"

namespace Platform {
namespace {

std::atomic<std::uint64_t> g_storeReads{0};

// Copies one store into the index. Errors are noted rather than thrown and the read goes on, so
// the index may hold only part of the store; CurrentMachineCertificates then does not cache it.
void ReadCertificateStore(const char* name, Detail::MachineCertificateIndex& index) {
  HCERTSTORE store = CertOpenSystemStoreLocalMachine(name, CERT_SYSTEM_STORE_LOCAL_MACHINE | CERT_STORE_READONLY_FLAG);
  if (store == nullptr) return index.NoteReadError(GetLastError());
  for (const CERT_CONTEXT* context = CertEnumCertificatesInStore(store, nullptr); context != nullptr;
       context = CertEnumCertificatesInStore(store, context)) {
    MachineCertificate certificate{name, context->dwCertEncodingType,
                                   std::vector<std::uint8_t>(context->pbCertEncoded,
                                                             context->pbCertEncoded + context->cbCertEncoded),
                                   std::nullopt};
    std::vector<std::string> usages;
    // Asks for the stored property only, so the certificate need not be decoded here.
    // CRYPT_E_NOT_FOUND is the usual case of no property and is no read error.
    if (CertGetEnhancedKeyUsage(context, CERT_FIND_PROP_ONLY_ENHKEY_USAGE_FLAG, usages)) {
      certificate.usageProperty = std::move(usages);
    } else if (const std::uint32_t error = GetLastError(); error != CRYPT_E_NOT_FOUND) {
      index.NoteReadError(error);
    }
    index.Add(std::move(certificate));
  }
  CertCloseStore(store);
}

struct CertificateStoresStamp {
  std::string ca;
  std::string root;
  bool operator==(const CertificateStoresStamp&) const = default;
};

CertificateStoresStamp CurrentCertificateStoresStamp() {
  return CertificateStoresStamp{CertMachineStoreStamp("CA"), CertMachineStoreStamp("ROOT")};
}

// The lock guards the other three fields; stamp describes the stores that index was built from.
struct IndexCache {
  std::mutex lock;
  CertificateStoresStamp stamp;
  std::shared_ptr<const MachineCertificates> index;
  std::function<void()> readHook;
};

IndexCache& TheIndexCache() {
  // Never destroyed: checks on other threads may still ask at exit.
  static IndexCache* cache = new IndexCache;
  return *cache;
}

}  // namespace

// Returns null only when an exception is caught; read errors are reported by the index's ReadError
// instead.
std::shared_ptr<const MachineCertificates> CurrentMachineCertificates() noexcept {
  try {
    IndexCache& cache = TheIndexCache();
    const CertificateStoresStamp before = CurrentCertificateStoresStamp();
    std::lock_guard<std::mutex> hold(cache.lock);
    if (cache.index && cache.stamp == before) return cache.index;
    g_storeReads.fetch_add(1);
    auto index = std::make_shared<Detail::MachineCertificateIndex>();
    ReadCertificateStore("CA", *index);
    ReadCertificateStore("ROOT", *index);
    if (cache.readHook) cache.readHook();
    // An index with errors goes to this caller but not into the cache, so the next call tries
    // again.
    if (index->ReadError() != 0) return index;
    // A store that did not exist may have been made by the read (ROOT is
    // seeded): its stamp after the read is the one the index matches.
    // Otherwise the stamp before is kept, so a change made during the read
    // is read next time.
    const CertificateStoresStamp after = CurrentCertificateStoresStamp();
    cache.stamp = CertificateStoresStamp{before.ca.empty() ? after.ca : before.ca,
                                         before.root.empty() ? after.root : before.root};
    cache.index = index;
    return index;
  } catch (...) {
    return nullptr;
  }
}

// The hook runs while the cache's lock is held, so it must not call this function or
// CurrentMachineCertificates, which would wait for that lock forever.
void SetMachineCertificatesReadHookForTesting(std::function<void()> hook) {
  IndexCache& cache = TheIndexCache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.readHook = std::move(hook);
}

std::uint64_t MachineCertificateReadsForTesting() noexcept { return g_storeReads.load(); }

}  // namespace Platform
