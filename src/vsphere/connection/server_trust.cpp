#include "vsphere/connection/server_trust.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "core/error/error.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "net/http/trust/machine_trust_anchors.h"
#include "stdsoap2.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {
namespace {

// Where the session's trust state hangs on an SSL_CTX, made once per process.
int StateIndex() {
  static std::once_flag once;
  static int index = -1;
  std::call_once(once, [] { index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr); });
  return index;
}

ServerTrustState* StateOf(X509_STORE_CTX* store) {
  SSL* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  return ssl ? static_cast<ServerTrustState*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), StateIndex())) : nullptr;
}

// The digest of the server's own certificate; false when there is none.
bool LeafDigest(X509_STORE_CTX* store, Sha256Digest& digest) {
  X509* leaf = X509_STORE_CTX_get0_cert(store);
  unsigned int length = 0;
  return leaf != nullptr && X509_digest(leaf, EVP_sha256(), digest.data(), &length) == 1 && length == digest.size();
}

// Notes a refusal with the certificate refused; answers 0 (refused).
int Refuse(ServerTrustState* state, X509_STORE_CTX* store) {
  if (state != nullptr) state->refused = LeafDigest(store, state->refusedCertificate);
  return 0;
}

// OpenSSL's verdict on the chain, which it reaches through the machine's
// anchors; a refusal is noted for the session.
int VerifyByMachineStores(int ok, X509_STORE_CTX* store) { return ok ? 1 : Refuse(StateOf(store), store); }

// Accepts the chain exactly when the server's own certificate has the pinned
// digest; the pin replaces the CA and host checks.
int VerifyPinned(int, X509_STORE_CTX* store) {
  ServerTrustState* state = StateOf(store);
  Sha256Digest digest{};
  const bool matches = state != nullptr && LeafDigest(store, digest) && digest == state->pin;
  X509_STORE_CTX_set_error(store, matches ? X509_V_OK : X509_V_ERR_CERT_REJECTED);
  return matches ? 1 : Refuse(state, store);
}

[[noreturn]] void ThrowSslError(const std::wstring& reason) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereSslContextFailed)), reason);
  throw Common::Error(COMMON_ERROR_LOCATION, kConnectErrorCode, text.c_str());
}

}  // namespace

bool ParseSha256Fingerprint(const std::string& text, Sha256Digest& digest) {
  std::string hex;
  for (char c : text) {
    if (c == ':') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    hex.push_back(c);
  }
  if (hex.size() != digest.size() * 2) return false;
  for (std::size_t i = 0; i < digest.size(); ++i) {
    digest[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  }
  return true;
}

void SetUpServerTrust(soap* context, const ServerTrust& trust, ServerTrustState* state, const std::string& host) {
  // gSOAP's OpenSSL set-up runs once per process.
  static std::once_flag sslInit;
  std::call_once(sslInit, [] { soap_ssl_init(); });

  unsigned short flags = SOAP_SSL_NO_AUTHENTICATION;
  switch (trust.mode) {
    case ServerTrust::Mode::MachineCaStore:
      // The machine's stores are the only anchors, not OpenSSL's default paths.
      flags = SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_NO_DEFAULT_CA_PATH;
      context->fsslverify = &VerifyByMachineStores;
      break;
    case ServerTrust::Mode::PinnedSha256:
      flags = SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_SKIP_HOST_CHECK | SOAP_SSL_NO_DEFAULT_CA_PATH;
      context->fsslverify = &VerifyPinned;
      break;
    case ServerTrust::Mode::NoVerification:
      TraceLine(Common::TRACE_LEVEL_WARNING,
                Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereCertificateNotVerified)),
                               host),
                kNoTraceCode);
      break;
  }
  if (soap_ssl_client_context(context, flags, nullptr, nullptr, nullptr, nullptr, nullptr) != SOAP_OK) {
    ThrowSslError(GetSoapFaultText(context));
  }
  if (context->ctx == nullptr) ThrowSslError(L"no SSL context");
  SSL_CTX_set_ex_data(context->ctx, StateIndex(), state);
  if (trust.mode == ServerTrust::Mode::MachineCaStore) {
    // Shared with every other TLS context: the stores are read again only
    // when they change, and an anchor is decoded when a chain first asks.
    X509_STORE* store = SSL_CTX_get_cert_store(context->ctx);
    if (store == nullptr) ThrowSslError(L"no certificate store");
    Http::Curl::AttachMachineTrustAnchors(store);
  }
}

std::string ReadServerThumbprint(soap* context) {
  X509* certificate = nullptr;
  if (context->ssl != nullptr) {
    certificate = SSL_get1_peer_certificate(context->ssl);
  } else if (context->session != nullptr) {
    certificate = SSL_SESSION_get0_peer(context->session);
    if (certificate != nullptr) X509_up_ref(certificate);
  }
  if (certificate == nullptr) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const bool ok = X509_digest(certificate, EVP_sha1(), digest, &length) == 1;
  X509_free(certificate);
  return ok ? FormatThumbprint(digest, length) : std::string();
}

std::string FormatThumbprint(const unsigned char* bytes, unsigned int count) {
  std::string text;
  char pair[3];
  for (unsigned int i = 0; i < count; ++i) {
    if (i != 0) text.push_back(':');
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text.append(pair, 2);
  }
  return text;
}

}  // namespace VirtualWareRaw
