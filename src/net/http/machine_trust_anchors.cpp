#include "net/http/machine_trust_anchors.h"

#include <atomic>
#include <mutex>
#include <string>

#include "net/http/system_ca_certificates.h"
#include "platform/security/cert_store.h"

namespace Http::Curl {
namespace {

struct AnchorCache {
  std::mutex lock;
  std::string stamp;
  std::shared_ptr<const ParsedCertificates> anchors;
};

AnchorCache& Cache() {
  // Never destroyed: handshakes on other threads may still ask at exit.
  static AnchorCache* cache = new AnchorCache;
  return *cache;
}

std::atomic<std::uint64_t> g_reads{0};

std::string StoresStamp() {
  return Platform::CertMachineStoreStamp("CA") + "\n" + Platform::CertMachineStoreStamp("ROOT");
}

}  // namespace

std::shared_ptr<const ParsedCertificates> MachineTrustAnchors() {
  AnchorCache& cache = Cache();
  const std::string stamp = StoresStamp();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.anchors && cache.stamp == stamp) return cache.anchors;
  g_reads.fetch_add(1);
  auto anchors = std::make_shared<const ParsedCertificates>(EnumSystemCACertificates());
  // Reading may have seeded ROOT: the stamp after the read is the one it matches.
  cache.stamp = StoresStamp();
  cache.anchors = anchors;
  return anchors;
}

std::uint64_t MachineTrustAnchorReadsForTesting() noexcept { return g_reads.load(); }

}  // namespace Http::Curl
