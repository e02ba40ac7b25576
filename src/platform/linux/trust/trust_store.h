#pragma once

// The machine's certificate stores as file signatures use them: ROOT holds
// the anchors, CA the intermediates, whatever their usage properties. Both
// come from the shared index of the stores (platform/security/
// machine_certificates.h), so a check decodes only the certificates its
// chain asks for, and a change to a store counts at the next check.

#include <openssl/x509.h>

#include <memory>

#include "platform/security/machine_certificates.h"

namespace Platform::Detail {

struct X509StoreFree {
  void operator()(X509_STORE* store) const { X509_STORE_free(store); }
};
struct X509StackFree {
  void operator()(STACK_OF(X509) * stack) const { sk_X509_pop_free(stack, X509_free); }
};
using X509StorePtr = std::unique_ptr<X509_STORE, X509StoreFree>;
using X509StackPtr = std::unique_ptr<STACK_OF(X509), X509StackFree>;

// A store whose trust anchors are the ROOT certificates of the index, found
// by subject; null when out of memory.
X509StorePtr MachineRootStore(const MachineCertificates& certificates);
// Appends to untrusted the CA certificates of the index that may have
// issued signer or one of untrusted, and theirs in turn.
void AddMachineIntermediates(const MachineCertificates& certificates, X509* signer, STACK_OF(X509) * untrusted);

}  // namespace Platform::Detail
