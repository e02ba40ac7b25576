#include "net/http/trust/machine_trust_anchors.h"

#include <openssl/err.h>
#include <openssl/x509.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "net/http/trust/system_ca_certificates.h"
#include "platform/security/cert_store.h"

namespace Http::Curl {
namespace {

std::atomic<std::uint64_t> g_reads{0};
std::atomic<std::uint64_t> g_decodes{0};

// The subject of a DER certificate, decoded without touching its key:
// Certificate { tbsCertificate { [0] version?, serial, signature, issuer,
// validity, subject, ... } ... }.
X509_NAME* DecodeSubject(const std::vector<std::uint8_t>& der) {
  const unsigned char* cursor = der.data();
  const unsigned char* const end = der.data() + der.size();
  long length = 0;
  int tag = 0;
  int kind = 0;
  auto enter = [&](int expectedTag) {
    return (ASN1_get_object(&cursor, &length, &tag, &kind, end - cursor) & 0x80) == 0 && tag == expectedTag &&
           kind == V_ASN1_UNIVERSAL;
  };
  if (!enter(V_ASN1_SEQUENCE) || !enter(V_ASN1_SEQUENCE)) return nullptr;
  for (int field = 0; field < 4; ++field) {
    const unsigned char* next = cursor;
    if ((ASN1_get_object(&next, &length, &tag, &kind, end - cursor) & 0x80) != 0) return nullptr;
    // The version is optional: it does not count as one of the four.
    if (field == 0 && kind == V_ASN1_CONTEXT_SPECIFIC && tag == 0) --field;
    cursor = next + length;
    if (cursor > end) return nullptr;
  }
  const unsigned char* subject = cursor;
  return d2i_X509_NAME(nullptr, &subject, end - cursor);
}

class AnchorIndex : public MachineTrustAnchors, public std::enable_shared_from_this<AnchorIndex> {
 public:
  explicit AnchorIndex(std::vector<CaCandidate> candidates) {
    for (CaCandidate& candidate : candidates) {
      if (candidate.serverAuthByProperty == false) continue;
      X509_NAME* subject = DecodeSubject(candidate.der);
      if (subject == nullptr) {
        // Not a certificate: left out, as a failed decode always left it.
        ERR_clear_error();
        continue;
      }
      anchors_.push_back(Anchor{std::move(candidate), subject, nullptr, false});
    }
    candidates_ = candidates.size();
  }
  ~AnchorIndex() override {
    for (Anchor& anchor : anchors_) {
      X509_NAME_free(anchor.subject);
      X509_free(anchor.decoded);
    }
  }

  void AttachTo(void* store) const override {
    X509_LOOKUP* lookup = X509_STORE_add_lookup(static_cast<X509_STORE*>(store), Method());
    if (lookup == nullptr) return;
    auto* holder = new std::shared_ptr<const AnchorIndex>(shared_from_this());
    if (X509_LOOKUP_set_method_data(lookup, holder) != 1) delete holder;
  }
  std::size_t CandidateCount() const override { return candidates_; }

 private:
  struct Anchor {
    CaCandidate candidate;
    X509_NAME* subject;
    X509* decoded;  // once asked for and usable
    bool judged;
  };

  static X509_LOOKUP_METHOD* Method() {
    static X509_LOOKUP_METHOD* method = [] {
      X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("machine trust anchors");
      X509_LOOKUP_meth_set_get_by_subject(made, &BySubject);
      X509_LOOKUP_meth_set_free(made, &FreeLookup);
      return made;
    }();
    return method;
  }

  static void FreeLookup(X509_LOOKUP* lookup) {
    delete static_cast<std::shared_ptr<const AnchorIndex>*>(X509_LOOKUP_get_method_data(lookup));
  }

  // Adds every usable anchor with that subject to the lookup's store and
  // hands back the store's object, as OpenSSL's own directory lookup does.
  static int BySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
    auto* holder = static_cast<std::shared_ptr<const AnchorIndex>*>(X509_LOOKUP_get_method_data(lookup));
    X509_STORE* store = X509_LOOKUP_get_store(lookup);
    if (type != X509_LU_X509 || holder == nullptr || store == nullptr) return 0;
    bool added = false;
    for (X509* certificate : (*holder)->Usable(name)) {
      X509_STORE_add_cert(store, certificate);
      ERR_clear_error();  // already there is as good
      added = true;
    }
    if (!added || X509_STORE_lock(store) != 1) return 0;
    X509_OBJECT* found = X509_OBJECT_retrieve_by_subject(X509_STORE_get0_objects(store), X509_LU_X509, name);
    int answer = 0;
    if (found != nullptr && X509_OBJECT_set1_X509(ret, X509_OBJECT_get0_X509(found)) == 1) answer = 1;
    X509_STORE_unlock(store);
    // The caller takes its own reference: drop the one set1 took.
    if (answer == 1) X509_free(X509_OBJECT_get0_X509(ret));
    return answer;
  }

  // The decoded anchors with that subject whose usage allows servers.
  std::vector<X509*> Usable(const X509_NAME* name) const {
    std::vector<X509*> usable;
    std::lock_guard<std::mutex> hold(lock_);
    for (Anchor& anchor : anchors_) {
      if (X509_NAME_cmp(anchor.subject, name) != 0) continue;
      if (!anchor.judged) {
        anchor.judged = true;
        try {
          if (anchor.candidate.serverAuthByProperty.value_or(false) || (!anchor.candidate.serverAuthByProperty &&
                                                                         ServerAuthByExtension(anchor.candidate.der))) {
            const unsigned char* cursor = anchor.candidate.der.data();
            anchor.decoded = d2i_X509(nullptr, &cursor, static_cast<long>(anchor.candidate.der.size()));
            g_decodes.fetch_add(1);
          }
        } catch (...) {
          // A usage that cannot be read: not an anchor.
        }
        ERR_clear_error();
      }
      if (anchor.decoded != nullptr) usable.push_back(anchor.decoded);
    }
    return usable;
  }

  mutable std::mutex lock_;
  mutable std::vector<Anchor> anchors_;
  std::size_t candidates_ = 0;
};

struct StoresStamp {
  std::string ca;
  std::string root;
  bool operator==(const StoresStamp&) const = default;
};

StoresStamp CurrentStoresStamp() {
  return StoresStamp{Platform::CertMachineStoreStamp("CA"), Platform::CertMachineStoreStamp("ROOT")};
}

struct AnchorCache {
  std::mutex lock;
  StoresStamp stamp;
  std::shared_ptr<const AnchorIndex> anchors;
};

AnchorCache& Cache() {
  // Never destroyed: handshakes on other threads may still ask at exit.
  static AnchorCache* cache = new AnchorCache;
  return *cache;
}

}  // namespace

std::shared_ptr<const MachineTrustAnchors> CurrentMachineTrustAnchors() {
  AnchorCache& cache = Cache();
  const StoresStamp before = CurrentStoresStamp();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.anchors && cache.stamp == before) return cache.anchors;
  g_reads.fetch_add(1);
  auto anchors = std::make_shared<const AnchorIndex>(EnumSystemCACandidates());
  // A store that did not exist may have been made by the read (ROOT is
  // seeded): its stamp after the read is the one the anchors match. Otherwise
  // the stamp before is kept, so a change made during the read is read next time.
  const StoresStamp after = CurrentStoresStamp();
  cache.stamp = StoresStamp{before.ca.empty() ? after.ca : before.ca, before.root.empty() ? after.root : before.root};
  cache.anchors = anchors;
  return anchors;
}

std::uint64_t MachineTrustAnchorReadsForTesting() noexcept { return g_reads.load(); }

std::uint64_t MachineTrustAnchorDecodesForTesting() noexcept { return g_decodes.load(); }

}  // namespace Http::Curl
