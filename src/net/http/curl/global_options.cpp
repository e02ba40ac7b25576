/*
 * Keeps a client's connection settings and puts them on request handles. ApplyToHandle first loads
 * the CA provider if it is still waiting, then merges the policy with the service limits and sets
 * the result. Later, in the TLS handshake, ssl_ctx_callback finds the cached certificates by the
 * address of the options object. That object must therefore outlive the transfers on handles it
 * was applied to.
 */
#include "net/http/curl/global_options.h"

#include <openssl/ssl.h>

#include "core/error/error.h"
#include "logging/record/log.h"
#include "net/http/trust/ca_data_cache.h"
#include "net/http/curl/curl_settings.h"
#include "net/http/curl/curl_transfer_policy.h"
#include "net/http/service_limits.h"
#include "net/proxy/http_proxy.h"

namespace Http::Curl {
namespace {

constexpr const char* kChannel = "curl";
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";

}  // namespace

GlobalOptions::GlobalOptions() { RegisterOptions(); }

GlobalOptions::~GlobalOptions() { UnregisterOptions(this); }

void GlobalOptions::SetProxy(const std::string& host, std::uint16_t port, const std::string& login,
                             const std::string& password) {
  // The port goes into the address, so "proxy" and 3128 give "proxy:3128" and the policy's
  // separate port field is not needed.
  policy_.proxy.address = host.empty() ? std::string() : host + ":" + std::to_string(port);
  policy_.proxy.login = login;
  policy_.proxy.password = password;
  // The local services are never reached through the proxy.
  policy_.proxy.bypass = kNoProxy;
}

void GlobalOptions::SetCaDataProvider(CaDataProvider provider) {
  // The state returns to 0 even after an earlier provider was loaded, so that the new one is
  // called too.
  caProviderState_.store(provider ? 0 : -1);
  Common::MutexLock hold(providerLock_);
  caProvider_ = std::move(provider);
}

void GlobalOptions::LoadSystemDefaults() {
  // These calls overwrite what the setters gave before, so a caller's own choices belong after
  // LoadSystemDefaults.
  SetCaBundlePath(GetCACertificatesLocation());
  SetVerifyHost(ReadVerifyHostSetting());
  SetVerifyPeer(ReadVerifyPeerSetting());
  ApplySystemProxy();
}

void GlobalOptions::ApplySystemProxy() {
  Network::HttpProxy proxy;
  // When the product's settings cannot be read, a proxy set earlier stays.
  if (proxy.ReadProductSettings()) SetProxy(proxy.host, proxy.port, proxy.login, proxy.password);
}

bool GlobalOptions::LoadCaProvider() {
  // The first look takes no lock, which keeps requests after the load cheap. The second, under the
  // lock, notices a load that another thread finished in the meantime.
  int state = caProviderState_.load();
  if (state == 0) {
    Common::MutexLock hold(providerLock_);
    state = caProviderState_.load();
    if (state == 0 && caProvider_) {
      // The certificates are stored before the state becomes 1, because a thread that sees 1 skips
      // the lock and relies on finding them. If the provider throws, the state stays 0 and the
      // next request tries again.
      StoreCaData(this, caProvider_());
      state = 1;
      caProviderState_.exchange(1);
    }
  }
  return state == 0 || state == 1;
}

void GlobalOptions::ApplyToHandle(CURL* handle) {
  const bool provider = LoadCaProvider();
  // The limits go into a copy, so Policy() still reports what the setters gave.
  TransferPolicy policy = WithServiceLimits(policy_);
  // A provider (or the machine's roots) and a bundle path are never both given to curl.
  if (provider || policy.tls.machineRoots) policy.tls.caBundlePath.clear();
  ApplyTransferPolicy(handle, policy);
  if (provider) {
    // A handle has one TLS context hook. Set after the policy, the provider's hook replaces that
    // of the machine's roots when both are chosen.
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &ssl_ctx_callback);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this);
  }
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenCallCancelled);
  // Curl calls the progress function only while NOPROGRESS is 0, so cancellation depends on this
  // line.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
}

CURLcode ssl_ctx_callback(CURL*, void* context, void* options) {
  // The shared pointer keeps the entry alive while its certificates are being added.
  const std::shared_ptr<const CaDataEntry> entry = FindCaData(static_cast<const GlobalOptions*>(options));
  X509_STORE* store = context != nullptr ? SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context)) : nullptr;
  if (entry && store != nullptr) {
    try {
      entry->PopulateX509Store(store);
      return CURLE_OK;
    } catch (const Common::Error& error) {
      Logging::LogPrintf(Logging::CallerLocation::current(), Logging::ERROR_TRACE, kChannel, "== ssl_ctx_callback: %s",
                         error.GetFullTextUtf8().c_str());
      return CURLE_ABORTED_BY_CALLBACK;
    }
  }
  Logging::LogPrintf(Logging::CallerLocation::current(), Logging::ERROR_TRACE, kChannel, "== ssl_ctx_callback: %s",
                     "not ready");
  // Without an entry or a store the connection is given up, rather than made with a store that
  // lacks the provider's certificates.
  return CURLE_ABORTED_BY_CALLBACK;
}

}  // namespace Http::Curl
