#pragma once
#include <openssl/x509.h>

#include <functional>

namespace NetTest {

// Whether the test CA's server certificate (peer_fixture.h) chains to what
// attach lets a fresh X509_STORE find.
bool TestServerVerifies(const std::function<void(X509_STORE*)>& attach);

}  // namespace NetTest
