// The trust a vSphere session sets up before its first call, and the check
// of the server's chain that trust leads to: a gSOAP context given the
// machine's shared anchors (SetUpServerTrust), then the samples server's
// chain verified against that context's store as a handshake does; in
// interleaved pairs with plain OpenSSL doing the same on a store it built
// once from the same anchors (a client that keeps one store), a new SSL_CTX
// sharing it each time.
#include <benchmark/benchmark.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <cstdio>
#include <string>
#include <vector>

#include "paired_runs.h"
#include "platform/machine/machine_root.h"
#include "platform/security/cert_store.h"
#include "stdsoap2.h"
#include "support/build_paths.h"
#include "support/pem_file.h"
#include "support/temp_folder.h"
#include "vsphere/connection/server_trust.h"

namespace {

const std::string kCa = TestSupport::SamplesDir() + "/ca";

// A fresh machine whose root store also holds the samples' CA.
struct TrustingMachine {
  TestSupport::TempFolder folder{"orva-bench-trust"};
  std::string root = folder.Path("root");
  bool ready = false;
  TrustingMachine() {
    if (Platform::CreateMachine(root, Platform::kDefaultMachineProfile) != 0) return;
    Platform::SetMachineRootForTesting(root);
    ready = Platform::CertAddToMachineStore("ROOT", TestSupport::PemFileToDer(kCa + "/ca.pem"), std::nullopt);
  }
  ~TrustingMachine() { Platform::SetMachineRootForTesting(""); }
};

// The server's certificate and the ones sent with it.
struct ServerChain {
  X509* leaf = nullptr;
  STACK_OF(X509)* sent = sk_X509_new_null();
  ServerChain() {
    if (FILE* file = std::fopen((kCa + "/server-chain.pem").c_str(), "r")) {
      while (X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr)) {
        if (leaf == nullptr)
          leaf = certificate;
        else
          sk_X509_push(sent, certificate);
      }
      std::fclose(file);
    }
  }
  ~ServerChain() {
    X509_free(leaf);
    sk_X509_pop_free(sent, X509_free);
  }
};

// The chain checked against store as a TLS client checks a server's.
bool VerifyServerChain(X509_STORE* store, const ServerChain& chain) {
  X509_STORE_CTX* check = X509_STORE_CTX_new();
  bool trusted = X509_STORE_CTX_init(check, store, chain.leaf, chain.sent) == 1 &&
                 X509_STORE_CTX_set_purpose(check, X509_PURPOSE_SSL_SERVER) == 1 &&
                 X509_verify_cert(check) == 1;
  X509_STORE_CTX_free(check);
  return trusted;
}

// The anchors of the machine's "ROOT" and "CA" stores in one store.
X509_STORE* StoreOfMachineAnchors() {
  X509_STORE* store = X509_STORE_new();
  for (const char* name : {"ROOT", "CA"}) {
    const Platform::HCERTSTORE machine = Platform::CertOpenSystemStoreLocalMachine(name, 0);
    if (machine == nullptr) continue;
    for (auto* context = Platform::CertEnumCertificatesInStore(machine, nullptr); context != nullptr;
         context = Platform::CertEnumCertificatesInStore(machine, context)) {
      const unsigned char* bytes = context->pbCertEncoded;
      if (X509* certificate = d2i_X509(nullptr, &bytes, context->cbCertEncoded)) {
        X509_STORE_add_cert(store, certificate);
        X509_free(certificate);
      }
    }
    Platform::CertCloseStore(machine);
  }
  return store;
}

// ratio = our set-up and check / OpenSSL's, median of interleaved pairs of
// 20 each.
void BM_ServerTrustAgainstOpenSslStore(benchmark::State& state) {
  TrustingMachine machine;
  const ServerChain chain;
  if (!machine.ready || chain.leaf == nullptr) return state.SkipWithError("no machine or no chain");
  X509_STORE* anchors = StoreOfMachineAnchors();
  bool failed = false;
  auto ours = [&] {
    soap* context = soap_new();
    VirtualWareRaw::SetUpServerTrust(context, VirtualWareRaw::ServerTrust{}, nullptr, "localhost");
    failed |= !VerifyServerChain(SSL_CTX_get_cert_store(context->ctx), chain);
    soap_free(context);
  };
  auto peer = [&] {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set1_cert_store(context, anchors);
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    failed |= !VerifyServerChain(SSL_CTX_get_cert_store(context), chain);
    SSL_CTX_free(context);
  };
  BenchPairs::RunInterleavedPairs(state, 20, ours, peer);
  X509_STORE_free(anchors);
  if (failed) state.SkipWithError("a chain was not trusted");
}
BENCHMARK(BM_ServerTrustAgainstOpenSslStore)->MinTime(2.0);

}  // namespace
