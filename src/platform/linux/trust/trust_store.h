#pragma once

// The machine's certificate stores as OpenSSL sees them. ROOT is decoded
// again only when its folder changed (its stamp), so a certificate added to
// ROOT counts at the next check; CA is read anew for each check.

#include <openssl/x509.h>

#include <functional>
#include <memory>

namespace Platform::Detail {

struct X509StoreFree {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct X509StackFree {
  void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
using X509StorePtr = std::unique_ptr<X509_STORE, X509StoreFree>;
using X509StackPtr = std::unique_ptr<STACK_OF(X509), X509StackFree>;

// The certificates of the ROOT store as trust anchors, shared between
// callers (never change it); null when out of memory.
X509StorePtr MachineRootStore();
// Called after each read of ROOT, before the store built from it is kept;
// a test changes ROOT there as another process might during a read.
void SetRootReadHookForTesting(std::function<void()> hook);
// The certificates of the CA store appended to certificates (intermediates).
void AddMachineIntermediates(STACK_OF(X509) * certificates);

}  // namespace Platform::Detail
