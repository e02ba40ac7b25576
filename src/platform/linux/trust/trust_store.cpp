#include "platform/linux/trust/trust_store.h"

#include <openssl/err.h>

#include <functional>
#include <mutex>
#include <string>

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

std::function<void()>& RootReadHook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetRootReadHookForTesting(std::function<void()> hook) { RootReadHook() = std::move(hook); }

X509StorePtr MachineRootStore() {
  // Decoding the whole store costs far more than a check: the store is built
  // once per state of the ROOT folder and shared (verifications only read it).
  static std::mutex lock;
  static std::string builtFor;
  static X509_STORE* built = nullptr;
  const std::string stamp = CertMachineStoreStamp("ROOT");
  std::lock_guard<std::mutex> hold(lock);
  if (built != nullptr && !stamp.empty() && stamp == builtFor && X509_STORE_up_ref(built) == 1) {
    return X509StorePtr(built);
  }
  X509StorePtr store(X509_STORE_new());
  if (!store) return store;
  ForEachCertificate("ROOT", [&](X509* certificate) {
    X509_STORE_add_cert(store.get(), certificate);  // a duplicate is refused harmlessly
    X509_free(certificate);
  });
  ERR_clear_error();
  if (RootReadHook()) RootReadHook()();
  // Kept under the stamp taken before the read: a change made while reading
  // gives a newer stamp, so the next call reads again. A store seeded by this
  // read had no stamp before it and is kept at the next call.
  if (!stamp.empty() && X509_STORE_up_ref(store.get()) == 1) {
    if (built != nullptr) X509_STORE_free(built);
    built = store.get();
    builtFor = stamp;
  }
  return store;
}

void AddMachineIntermediates(STACK_OF(X509) * certificates) {
  ForEachCertificate("CA", [&](X509* certificate) {
    if (sk_X509_push(certificates, certificate) <= 0) X509_free(certificate);
  });
}

}  // namespace Platform::Detail
