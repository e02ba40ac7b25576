#include "net/http/curl/connection_shares.h"

#include <openssl/sha.h>

#include <map>
#include <mutex>

namespace Http::Curl {
namespace {

// Proxy settings change rarely in a run; a bound keeps a caller that keeps
// changing them from holding connections without end.
constexpr std::size_t kMaxShares = 16;

struct ShareRegistry {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<CurlShare>> shares;
};

ShareRegistry& Registry() {
  // Never destroyed: transfers on other threads may still hold a share at exit.
  static ShareRegistry* registry = new ShareRegistry;
  return *registry;
}

std::string Digest(const std::string& secret) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace

std::string ConnectionShareKey(const TransferPolicy& policy) {
  const TlsPolicy& tls = policy.tls;
  const ProxyPolicy& proxy = policy.proxy;
  std::string key;
  key += tls.verifyPeer ? 'P' : 'p';
  key += tls.verifyHost ? 'H' : 'h';
  key += tls.withoutBuiltInStore ? 'B' : 'b';
  key += tls.machineRoots ? 'M' : 'm';
  for (const std::string* part : {&tls.caBundlePath, &tls.pinnedPublicKey, &proxy.address, &proxy.login,
                                   &proxy.bypass}) {
    key += std::to_string(part->size()) + ":" + *part;
  }
  key += std::to_string(proxy.port) + ":" + Digest(proxy.password);
  return key;
}

std::shared_ptr<CurlShare> ConnectionShareFor(const TransferPolicy& policy) {
  const std::string key = ConnectionShareKey(policy);
  ShareRegistry& registry = Registry();
  std::lock_guard<std::mutex> hold(registry.lock);
  std::shared_ptr<CurlShare>& share = registry.shares[key];
  if (!share) {
    if (registry.shares.size() > kMaxShares) {
      // Whoever still holds an evicted share keeps it alive until done.
      for (auto it = registry.shares.begin(); it != registry.shares.end(); ++it) {
        if (it->first != key) {
          registry.shares.erase(it);
          break;
        }
      }
    }
    share = std::make_shared<CurlShare>(false);
  }
  return share;
}

std::size_t ConnectionShareCountForTesting() {
  ShareRegistry& registry = Registry();
  std::lock_guard<std::mutex> hold(registry.lock);
  return registry.shares.size();
}

}  // namespace Http::Curl
