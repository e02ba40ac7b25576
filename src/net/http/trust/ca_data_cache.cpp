/*
 * Maps the address of each options object to the CA certificates stored for it, under one
 * process-wide lock. The first registration creates the map and the last removal deletes it, so
 * StoreCaData has an effect only between the two.
 */
#include "net/http/trust/ca_data_cache.h"

#include <map>
#include <string>

#include "core/error/error.h"
#include "core/threading/static_mutex.h"
#include "net/http/http_errors.h"

namespace Http::Curl {
namespace {

struct CaDataContext {
  // Keyed by address, so an entry must go with its object: a later object at the same address
  // would otherwise find it.
  std::map<const GlobalOptions*, std::shared_ptr<const CaDataEntry>> entries;
};

Common::StaticMutex g_lock;
int g_livingOptions = 0;
CaDataContext* g_cache = nullptr;

Common::Error MakeSslError(const std::string& text) {
  return Common::Error::FromAnsiText(COMMON_ERROR_LOCATION, kSslError, text.c_str());
}

}  // namespace

void CaDataEntry::PopulateX509Store(void* store) const {
  std::shared_ptr<const ParsedCertificates> decoded = parsed;
  if (!decoded) decoded = std::make_shared<const ParsedCertificates>(certificates);
  // Checked before anything is added, so a list with an undecodable certificate leaves the store
  // untouched.
  if (!decoded->Complete()) throw MakeSslError(decoded->Failure());
  if (const std::string failure = decoded->AddTo(store); !failure.empty()) throw MakeSslError(failure);
}

void RegisterOptions() noexcept {
  Common::StaticMutexLock hold(g_lock);
  // If the allocation fails, the cache stays null until the count has been back at 0: storing then
  // does nothing and finding returns null.
  if (g_livingOptions++ == 0) g_cache = new (std::nothrow) CaDataContext;
}

void UnregisterOptions(const GlobalOptions* options) noexcept {
  Common::StaticMutexLock hold(g_lock);
  if (--g_livingOptions == 0) {
    delete g_cache;
    g_cache = nullptr;
  } else if (g_cache != nullptr) {
    g_cache->entries.erase(options);
  }
}

void StoreCaData(const GlobalOptions* options, CaCertificates certificates) {
  auto entry = std::make_shared<CaDataEntry>();
  // Decoded before the list is moved away and before the lock is taken, so other threads do not
  // wait for it.
  entry->parsed = std::make_shared<const ParsedCertificates>(certificates);
  entry->certificates = std::move(certificates);
  Common::StaticMutexLock hold(g_lock);
  if (g_cache != nullptr) g_cache->entries[options] = std::move(entry);
}

std::shared_ptr<const CaDataEntry> FindCaData(const GlobalOptions* options) {
  Common::StaticMutexLock hold(g_lock);
  if (g_cache == nullptr) return nullptr;
  const auto found = g_cache->entries.find(options);
  return found != g_cache->entries.end() ? found->second : nullptr;
}

}  // namespace Http::Curl
