/*
 * Selects certificates from the machine's index by store name alone: ROOT certificates are
 * attached to a new X509_STORE as anchors, and CA certificates are offered as untrusted
 * intermediates.
 */
#include "platform/linux/trust/trust_store.h"

#include <string_view>

namespace Platform::Detail {
namespace {

// A file signature's rules take a store's certificates whatever their usage.
class StoreRule final : public MachineCertificateRule {
 public:
  // Keeps a view, not a copy, so the name must outlive the rule; the string literals below do.
  explicit constexpr StoreRule(std::string_view store) : store_(store) {}
  bool Accepts(const MachineCertificate& certificate) const override { return certificate.store == store_; }

 private:
  std::string_view store_;
};

const StoreRule kRoots("ROOT");
const StoreRule kIntermediates("CA");

}  // namespace

X509StorePtr MachineRootStore(const MachineCertificates& certificates) {
  X509StorePtr store(X509_STORE_new());
  if (store) certificates.AttachTo(store.get(), kRoots);
  return store;
}

void AddMachineIntermediates(const MachineCertificates& certificates, X509* signer, STACK_OF(X509) * untrusted) {
  certificates.AddIssuers(signer, untrusted, kIntermediates);
}

}  // namespace Platform::Detail
