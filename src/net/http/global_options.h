#pragma once
#include <curl/curl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/threading/mutex.h"

// The connection settings shared by all transports of one client: TLS
// verification and the CA source (bundle file, provider of DER certificates,
// or a pinned public key), the time-outs, the low-speed abort and the proxy.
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

  void SetCaBundlePath(const std::string& path) { caBundlePath_ = path; }
  void SetPinnedPublicKey(const std::string& key) { pinnedPublicKey_ = key; }
  void SetVerifyHost(int verify) { verifyHost_ = verify; }
  void SetVerifyPeer(int verify) { verifyPeer_ = verify; }
  void SetTimeout(int seconds) { timeout_ = seconds; }
  // Time allowed to connect, TLS handshake included; 0 keeps the transport's.
  void SetConnectTimeout(int seconds) { connectTimeout_ = seconds; }
  // A transfer that moves fewer than `bytesPerSecond` for `seconds` in a row
  // is aborted, so a peer that accepts and then stays silent cannot hold the
  // caller until the whole-request time-out; 0 seconds: never.
  void SetLowSpeedLimit(int bytesPerSecond, int seconds) {
    lowSpeedLimit_ = bytesPerSecond;
    lowSpeedTime_ = seconds;
  }
  // An empty host means no proxy; login and password are kept either way.
  void SetProxy(const std::string& host, std::uint16_t port, const std::string& login,
                const std::string& password);
  // An empty function removes the provider. The next request loads it.
  void SetCaDataProvider(CaDataProvider provider);

  // The machine's settings: CA bundle path, host and peer verification (on
  // unless a setting turns them off) and the product's proxy.
  void LoadSystemDefaults();
  void ApplySystemProxy();

  // Sets the TLS, time-out, redirect and proxy options of a request's handle.
  // Loading the CA provider happens here and may throw.
  void ApplyToHandle(CURL* handle);
  void ApplySslOptions(CURL* handle);

  const std::string& CaBundlePath() const { return caBundlePath_; }
  const std::string& PinnedPublicKey() const { return pinnedPublicKey_; }
  int VerifyHost() const { return verifyHost_; }
  int VerifyPeer() const { return verifyPeer_; }
  int Timeout() const { return timeout_; }
  int ConnectTimeout() const { return connectTimeout_; }
  int LowSpeedLimit() const { return lowSpeedLimit_; }
  int LowSpeedTime() const { return lowSpeedTime_; }
  const std::string& Proxy() const { return proxy_; }
  const std::string& ProxyLogin() const { return proxyLogin_; }
  const std::string& ProxyPassword() const { return proxyPassword_; }
  // -1 no provider, 0 installed and not loaded, 1 loaded.
  int CaProviderState() const { return caProviderState_.load(); }

 private:
  std::string caBundlePath_;
  std::string pinnedPublicKey_;
  int verifyHost_ = 1;
  int verifyPeer_ = 1;
  int timeout_ = 0;
  int connectTimeout_ = 0;
  int lowSpeedLimit_ = 0;
  int lowSpeedTime_ = 0;
  std::string proxy_;
  std::string proxyLogin_;
  std::string proxyPassword_;
  Common::Mutex providerLock_;
  std::atomic<int> caProviderState_{-1};
  CaDataProvider caProvider_;
};

// CURLOPT_SSL_CTX_FUNCTION: adds the cached CA certificates of the options
// (user data) to the new TLS context's store; 42 when they cannot be added.
CURLcode ssl_ctx_callback(CURL* handle, void* context, void* options);

}  // namespace Curl
}  // namespace Http
