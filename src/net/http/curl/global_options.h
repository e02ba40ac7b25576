#pragma once
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/threading/mutex.h"
#include "net/http/transfer_policy.h"

// The connection settings shared by all transports of one client: their
// transfer policy (TLS verification and the CA bundle or a pinned public key,
// the time-outs, the low-speed abort and the proxy) and, instead of the
// bundle, the machine's roots or a provider of DER certificates loaded once
// and cached. A limit left at 0 is the service limit's
// (net/http/service_limits.h).
// Set up right after construction; afterwards only read, from any thread.
namespace Http {

// DER encodings of CA certificates.
using CaCertificates = std::vector<std::vector<std::uint8_t>>;
using CaDataProvider = std::function<CaCertificates()>;

namespace Curl {

class GlobalOptions {
 public:
  GlobalOptions();
  virtual ~GlobalOptions();
  GlobalOptions(const GlobalOptions&) = delete;
  GlobalOptions& operator=(const GlobalOptions&) = delete;

  void SetCaBundlePath(const std::string& path) { policy_.tls.caBundlePath = path; }
  void SetPinnedPublicKey(const std::string& key) { policy_.tls.pinnedPublicKey = key; }
  void SetVerifyHost(int verify) { policy_.tls.verifyHost = verify != 0; }
  void SetVerifyPeer(int verify) { policy_.tls.verifyPeer = verify != 0; }
  // The whole request's time; 0 keeps the service limit (120 s).
  void SetTimeout(int seconds) { policy_.timeoutSeconds = seconds; }
  // Time allowed to connect, TLS handshake included; 0 keeps the service limit.
  void SetConnectTimeout(int seconds) { policy_.connectTimeoutSeconds = seconds; }
  // A transfer that moves fewer than `bytesPerSecond` for `seconds` in a row
  // is aborted, so a peer that accepts and then stays silent cannot hold the
  // caller until the whole-request time-out; 0 seconds keeps the service limit.
  void SetLowSpeedLimit(int bytesPerSecond, int seconds) {
    policy_.lowSpeedBytesPerSecond = bytesPerSecond;
    policy_.lowSpeedSeconds = seconds;
  }
  // An empty host means no proxy; login and password are kept either way.
  void SetProxy(const std::string& host, std::uint16_t port, const std::string& login,
                const std::string& password);
  // An empty function removes the provider. The next request loads it.
  void SetCaDataProvider(CaDataProvider provider);
  // The machine's "CA" and "ROOT" certificates anchor every new connection,
  // served by the index of the stores that every trust check shares
  // (net/http/trust/machine_trust_anchors.h), so a root added to the machine
  // is trusted at the next request and the stores are read again only when
  // they change. Like a provider, they stand in for the bundle path.
  void TrustMachineRoots() { policy_.tls.machineRoots = true; }

  // The machine's settings: CA bundle path, host and peer verification (on
  // unless a setting turns them off) and the product's proxy.
  void LoadSystemDefaults();
  void ApplySystemProxy();

  // Sets the policy's options (under the service limits), the CA provider's
  // TLS hook and redirects on a request's handle, and ends the request soon
  // after the calling thread's call is cancelled
  // (core/threading/call_cancellation.h). Loading the CA provider happens
  // here and may throw.
  void ApplyToHandle(CURL* handle);

  // What the setters gave; a CA provider, once installed, and the machine's
  // roots stand in for the bundle path when applied.
  const TransferPolicy& Policy() const { return policy_; }
  const std::string& CaBundlePath() const { return policy_.tls.caBundlePath; }
  int VerifyHost() const { return policy_.tls.verifyHost ? 1 : 0; }
  int VerifyPeer() const { return policy_.tls.verifyPeer ? 1 : 0; }
  const std::string& Proxy() const { return policy_.proxy.address; }
  const std::string& ProxyLogin() const { return policy_.proxy.login; }
  // -1 no provider, 0 installed and not loaded, 1 loaded.
  int CaProviderState() const { return caProviderState_.load(); }

 private:
  // True when a CA provider is installed (and now loaded).
  bool LoadCaProvider();

  TransferPolicy policy_;
  Common::Mutex providerLock_;
  std::atomic<int> caProviderState_{-1};
  CaDataProvider caProvider_;
};

// CURLOPT_SSL_CTX_FUNCTION: adds the cached CA certificates of the options
// (user data) to the new TLS context's store; 42 when they cannot be added.
CURLcode ssl_ctx_callback(CURL* handle, void* context, void* options);

}  // namespace Curl
}  // namespace Http
