/*
 * Decodes the test CA's server certificate, lets the caller fill an empty store and runs OpenSSL's
 * chain verification. No intermediates are passed, so issuers have to come from the store that
 * attach prepared.
 */
#include "support/server_chain_check.h"

#include <vector>

#include "support/peer_fixture.h"

namespace NetTest {

bool TestServerVerifies(const std::function<void(X509_STORE*)>& attach) {
  const std::vector<std::uint8_t> der = TestCa::Get().DerOf("server.pem");
  // d2i_X509 moves this pointer past what it parsed.
  const unsigned char* cursor = der.data();
  X509* server = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
  X509_STORE* store = X509_STORE_new();
  attach(store);
  X509_STORE_CTX* context = X509_STORE_CTX_new();
  X509_STORE_CTX_init(context, store, server, nullptr);
  const bool verified = X509_verify_cert(context) == 1;
  X509_STORE_CTX_free(context);
  X509_STORE_free(store);
  X509_free(server);
  return verified;
}

}  // namespace NetTest
