/*
 * Keeps a client's connection settings and writes them straight to a request's curl handle.
 * ApplyToHandle starts with the TLS options, where a waiting CA provider is loaded into the cache,
 * and goes on to time-outs, redirects and the proxy. During the handshake ssl_ctx_callback looks
 * the certificates up by the address of the options object, so that object must outlive the
 * transfer.
 */
#include "net/http/global_options.h"

#include <openssl/ssl.h>

#include "core/error/error.h"
#include "logging/record/log.h"
#include "net/http/ca_data_cache.h"
#include "net/http/curl_settings.h"
#include "net/proxy/http_proxy.h"
#include "net/http/request_url.h"

namespace Http::Curl {
namespace {

constexpr const char* kChannel = "curl";
// Curl expects a comma-separated list here, with the IPv6 address written without brackets.
constexpr const char* kNoProxy = "localhost,127.0.0.1,::1";

}  // namespace

GlobalOptions::GlobalOptions() { RegisterOptions(); }

GlobalOptions::~GlobalOptions() { UnregisterOptions(this); }

void GlobalOptions::SetProxy(const std::string& host, std::uint16_t port, const std::string& login,
                             const std::string& password) {
  // The host "proxy" with port 3128 becomes "proxy:3128". An empty host gives an empty text and
  // drops the port, which ApplyToHandle takes as no proxy.
  proxy_ = host.empty() ? std::string() : host + ":" + std::to_string(port);
  proxyLogin_ = login;
  proxyPassword_ = password;
}

void GlobalOptions::SetCaDataProvider(CaDataProvider provider) {
  caProviderState_.store(provider ? 0 : -1);
  // The provider is called under this same lock, so it is not replaced while another thread's
  // request is running it.
  Common::MutexLock hold(providerLock_);
  caProvider_ = std::move(provider);
}

void GlobalOptions::LoadSystemDefaults() {
  SetCaBundlePath(GetCACertificatesLocation());
  SetVerifyHost(ReadVerifyHostSetting());
  SetVerifyPeer(ReadVerifyPeerSetting());
  // Comes as the last of the defaults and replaces an earlier proxy only if the product's settings
  // could be read.
  ApplySystemProxy();
}

void GlobalOptions::ApplySystemProxy() {
  Network::HttpProxy proxy;
  if (proxy.ReadProductSettings()) SetProxy(proxy.host, proxy.port, proxy.login, proxy.password);
}

void GlobalOptions::ApplySslOptions(CURL* handle) {
  // A state of 1 or -1 needs no lock. On 0 the state is read again under the lock, so threads that
  // waited for the first load do not call the provider a second time.
  int state = caProviderState_.load();
  if (state == 0) {
    Common::MutexLock hold(providerLock_);
    state = caProviderState_.load();
    if (state == 0 && caProvider_) {
      // Storing comes before the change to 1, since other threads take 1 as a promise that the
      // certificates are in the cache. A provider that throws leaves the state at 0, so a later
      // request calls it again.
      StoreCaData(this, caProvider_());
      state = 1;
      caProviderState_.exchange(1);
    }
  }
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, static_cast<long>(verifyPeer_));
  // Curl compares the certificate's name with the host when given 2, so a setting of 1 is raised
  // to 2.
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, verifyHost_ != 0 ? 2L : 0L);
  // An installed provider takes the place of the bundle path, which is then not given to curl.
  if (state == 0 || state == 1) {
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_FUNCTION, &ssl_ctx_callback);
    curl_easy_setopt(handle, CURLOPT_SSL_CTX_DATA, this);
  } else if (!caBundlePath_.empty()) {
    curl_easy_setopt(handle, CURLOPT_CAINFO, caBundlePath_.c_str());
  }
  // The pin is set beside either CA source: curl checks the server's key in addition to the
  // certificate chain.
  if (!pinnedPublicKey_.empty()) curl_easy_setopt(handle, CURLOPT_PINNEDPUBLICKEY, pinnedPublicKey_.c_str());
}

void GlobalOptions::ApplyToHandle(CURL* handle) {
  ApplySslOptions(handle);
  // A 0 is skipped and not passed on, because curl would read it as no time limit and lose one
  // already set on the handle.
  if (timeout_ != 0) curl_easy_setopt(handle, CURLOPT_TIMEOUT, static_cast<long>(timeout_));
  if (connectTimeout_ != 0) curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
  // The rate has no effect without a time, so the seconds decide whether the two are set.
  if (lowSpeedTime_ != 0) {
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(lowSpeedLimit_));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, static_cast<long>(lowSpeedTime_));
  }
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  // An empty text, so that curl takes no proxy from the environment either.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  // A login may still be stored when the host is empty; returning here keeps it off the handle.
  if (proxy_.empty()) return;
  curl_easy_setopt(handle, CURLOPT_PROXY, proxy_.c_str());
  // curl decodes these, so a login holding '@' or ':' reaches the proxy intact.
  const std::string login = Escape(handle, proxyLogin_);
  // Curl copies these texts when they are set, so the local strings may end with this method.
  const std::string password = Escape(handle, proxyPassword_);
  // Null clears a name left on the handle by earlier use, where an empty text would count as a
  // name.
  curl_easy_setopt(handle, CURLOPT_PROXYUSERNAME, login.empty() ? nullptr : login.c_str());
  curl_easy_setopt(handle, CURLOPT_PROXYPASSWORD, password.empty() ? nullptr : password.c_str());
  curl_easy_setopt(handle, CURLOPT_NOPROXY, kNoProxy);
}

CURLcode ssl_ctx_callback(CURL*, void* context, void* options) {
  // Holding the entry by shared pointer keeps its certificates valid until they are in the store.
  const std::shared_ptr<const CaDataEntry> entry = FindCaData(static_cast<const GlobalOptions*>(options));
  X509_STORE* store = context != nullptr ? SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context)) : nullptr;
  if (entry && store != nullptr) {
    try {
      entry->PopulateX509Store(store);
      return CURLE_OK;
    } catch (const Common::Error& error) {
      Logging::LogPrintf(LOGGING_SOURCE_LOCATION, Logging::ERROR_TRACE, kChannel, "== ssl_ctx_callback: %s",
                         error.GetFullTextUtf8().c_str());
      // The error ends here as a result code, since it must not unwind through curl's C code; curl
      // then fails the connection.
      return CURLE_ABORTED_BY_CALLBACK;
    }
  }
  Logging::LogPrintf(LOGGING_SOURCE_LOCATION, Logging::ERROR_TRACE, kChannel, "== ssl_ctx_callback: %s",
                     "not ready");
  // No cached entry or no store also ends the transfer, so a connection is not made without the
  // provider's certificates.
  return CURLE_ABORTED_BY_CALLBACK;
}

}  // namespace Http::Curl
