#include "platform/linux/trust/trust_store.h"

#include <openssl/err.h>

#include "platform/security/cert_store.h"

namespace Platform::Detail {

namespace {

// Calls add for each certificate of a local-machine store that decodes.
template <typename Add>
void ForEachCertificate(const char* name, Add add) {
  HCERTSTORE store = CertOpenSystemStoreLocalMachine(name, CERT_STORE_READONLY_FLAG);
  if (store == nullptr) return;
  for (const CERT_CONTEXT* context = CertEnumCertificatesInStore(store, nullptr); context != nullptr;
       context = CertEnumCertificatesInStore(store, context)) {
    const unsigned char* cursor = context->pbCertEncoded;
    if (X509* certificate = d2i_X509(nullptr, &cursor, context->cbCertEncoded)) {
      add(certificate);
    }
  }
  ERR_clear_error();
  CertCloseStore(store);
}

}  // namespace

X509StorePtr MachineRootStore() {
  X509StorePtr store(X509_STORE_new());
  if (!store) return store;
  ForEachCertificate("ROOT", [&](X509* certificate) {
    X509_STORE_add_cert(store.get(), certificate);  // a duplicate is refused harmlessly
    X509_free(certificate);
  });
  ERR_clear_error();
  return store;
}

void AddMachineIntermediates(STACK_OF(X509) * certificates) {
  ForEachCertificate("CA", [&](X509* certificate) {
    if (sk_X509_push(certificates, certificate) <= 0) X509_free(certificate);
  });
}

}  // namespace Platform::Detail
