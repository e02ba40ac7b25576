/*
 * Turns a TransferPolicy into a list of named curl options, then sets them in list order on an
 * easy handle. Since the list is complete before the first option is set, a login that cannot be
 * encoded throws with the handle still untouched. Two callbacks that curl runs during a transfer
 * stand beside this: one adds the machine's certificates to a TLS context, the other stops the
 * transfer on cancellation.
 */
#include "net/http/curl/curl_transfer_policy.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <memory>

#include "core/threading/call_cancellation.h"
#include "net/http/request_url.h"
#include "net/http/trust/machine_trust_anchors.h"

namespace Http::Curl {
namespace {

void AddTlsOptions(const TlsPolicy& tls, std::vector<TransferOption>& options) {
  options.push_back({CURLOPT_SSL_VERIFYPEER, "CURLOPT_SSL_VERIFYPEER", tls.verifyPeer ? 1L : 0L});
  // Curl's full check of the host name is 2, not 1, so the flag is mapped and not passed through.
  options.push_back({CURLOPT_SSL_VERIFYHOST, "CURLOPT_SSL_VERIFYHOST", tls.verifyHost ? 2L : 0L});
  if (!tls.caBundlePath.empty()) {
    options.push_back({CURLOPT_CAINFO, "CURLOPT_CAINFO", tls.caBundlePath});
  } else if (tls.withoutBuiltInStore) {
    // With no bundle path, null clears curl's default CA file and directory, so trust has to come
    // from elsewhere, such as the machine roots below. A given path wins over this choice.
    options.push_back({CURLOPT_CAINFO, "CURLOPT_CAINFO", nullptr});
    options.push_back({CURLOPT_CAPATH, "CURLOPT_CAPATH", nullptr});
  }
  // Curl calls this hook after handling its other TLS options, so the roots join whatever CAINFO
  // and CAPATH have put in the store.
  if (tls.machineRoots) {
    options.push_back({CURLOPT_SSL_CTX_FUNCTION, "CURLOPT_SSL_CTX_FUNCTION", &AddMachineRootsToContext});
    options.push_back({CURLOPT_SSL_CTX_DATA, "CURLOPT_SSL_CTX_DATA", nullptr});
  }
  if (!tls.pinnedPublicKey.empty()) {
    options.push_back({CURLOPT_PINNEDPUBLICKEY, "CURLOPT_PINNEDPUBLICKEY", tls.pinnedPublicKey});
  }
}

void AddProxyOptions(const ProxyPolicy& proxy, std::vector<TransferOption>& options) {
  // An empty text rather than nothing, so curl takes no proxy from the environment.
  options.push_back({CURLOPT_PROXY, "CURLOPT_PROXY", proxy.address});
  // Without a proxy, a login, port or bypass list still held in the policy is not set.
  if (proxy.address.empty()) return;
  // A port of 0 is left out because the address may carry its own, as in "host:8080".
  if (proxy.port != 0) options.push_back({CURLOPT_PROXYPORT, "CURLOPT_PROXYPORT", static_cast<long>(proxy.port)});
  // curl decodes these, so each is encoded for a ':', '@' or '%' to arrive as typed.
  if (!proxy.login.empty()) {
    // For example, the login "a@b" is set as "a%40b", which curl turns back into "a@b".
    options.push_back({CURLOPT_PROXYUSERNAME, "CURLOPT_PROXYUSERNAME", Escape(nullptr, proxy.login)});
  }
  if (!proxy.password.empty()) {
    options.push_back({CURLOPT_PROXYPASSWORD, "CURLOPT_PROXYPASSWORD", Escape(nullptr, proxy.password)});
  }
  if (!proxy.bypass.empty()) options.push_back({CURLOPT_NOPROXY, "CURLOPT_NOPROXY", proxy.bypass});
}

CURLcode SetOption(CURL* handle, const TransferOption& option) {
  // curl_easy_setopt is variadic and converts nothing, so the argument must have the exact type
  // the option expects. A std::string goes as its characters and a null as a void pointer; a long
  // or the callback goes as it is.
  return std::visit(
      [&](const auto& value) -> CURLcode {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return curl_easy_setopt(handle, option.option, value.c_str());
        } else if constexpr (std::is_same_v<Value, std::nullptr_t>) {
          return curl_easy_setopt(handle, option.option, static_cast<void*>(nullptr));
        } else {
          return curl_easy_setopt(handle, option.option, value);
        }
      },
      option.value);
}

}  // namespace

CURLcode AddMachineRootsToContext(CURL*, void* sslContext, void*) {
  // An exception must not unwind through curl's C code, so it ends here and the handshake goes on
  // with the certificates already in the store.
  try {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    if (store != nullptr) AttachMachineTrustAnchors(store);
  } catch (...) {
  }
  // OpenSSL keeps errors in a queue per thread. One left over from adding certificates could be
  // taken for a failure of the handshake that follows.
  ERR_clear_error();
  return CURLE_OK;
}

int StopWhenCallCancelled(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Curl calls this on the thread that performs the transfer, and a result other than 0 makes it
  // abort.
  return Common::IsCallCancelled() ? 1 : 0;
}

std::vector<TransferOption> TransferPolicyOptions(const TransferPolicy& policy) {
  std::vector<TransferOption> options;
  AddTlsOptions(policy.tls, options);
  // To curl a time-out of 0 means no limit, so passing it on would lift a limit the caller had set
  // on the handle.
  if (policy.timeoutSeconds != 0) {
    options.push_back({CURLOPT_TIMEOUT, "CURLOPT_TIMEOUT", static_cast<long>(policy.timeoutSeconds)});
  }
  if (policy.connectTimeoutSeconds != 0) {
    options.push_back(
        {CURLOPT_CONNECTTIMEOUT, "CURLOPT_CONNECTTIMEOUT", static_cast<long>(policy.connectTimeoutSeconds)});
  }
  // The seconds decide for the pair: a rate of 100 with 0 seconds sets neither option.
  if (policy.lowSpeedSeconds != 0) {
    options.push_back(
        {CURLOPT_LOW_SPEED_LIMIT, "CURLOPT_LOW_SPEED_LIMIT", static_cast<long>(policy.lowSpeedBytesPerSecond)});
    options.push_back({CURLOPT_LOW_SPEED_TIME, "CURLOPT_LOW_SPEED_TIME", static_cast<long>(policy.lowSpeedSeconds)});
  }
  AddProxyOptions(policy.proxy, options);
  return options;
}

void ApplyTransferPolicy(CURL* handle, const TransferPolicy& policy, const OptionRefused& refused) {
  for (const TransferOption& option : TransferPolicyOptions(policy)) {
    const CURLcode code = SetOption(handle, option);
    // An empty std::function throws when called, hence the test of the callback itself.
    if (code != CURLE_OK && refused) refused(code, option.name);
  }
}

}  // namespace Http::Curl
