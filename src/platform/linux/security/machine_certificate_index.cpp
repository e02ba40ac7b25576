#include "platform/linux/security/machine_certificate_index.h"

#include <openssl/err.h>

#include <atomic>
#include <string>

namespace Platform::Detail {
namespace {

std::atomic<std::uint64_t> g_wholeDecodes{0};

// One DER element read at cursor, which moves past it.
struct DerElement {
  int tag = 0;
  int kind = 0;
  const unsigned char* content = nullptr;
  const unsigned char* end = nullptr;
};

bool ReadElement(const unsigned char*& cursor, const unsigned char* end, DerElement& element) {
  long length = 0;
  const unsigned char* content = cursor;
  const int flags = ASN1_get_object(&content, &length, &element.tag, &element.kind, end - cursor);
  if ((flags & 0x80) != 0 || flags == 0x21) return false;  // malformed, or of no definite length
  element.content = content;
  element.end = content + length;
  cursor = element.end;
  return true;
}

bool ReadElement(const unsigned char*& cursor, const unsigned char* end, int tag, DerElement& element) {
  return ReadElement(cursor, end, element) && element.tag == tag && element.kind == V_ASN1_UNIVERSAL;
}

// Where the subject of a DER certificate lies, without decoding anything:
// Certificate { tbsCertificate { [0] version?, serial, signature, issuer,
// validity, subject, ... } ... }.
bool FindSubject(const std::vector<std::uint8_t>& der, std::size_t& offset, std::size_t& size) {
  const unsigned char* cursor = der.data();
  DerElement certificate;
  DerElement tbs;
  if (!ReadElement(cursor, der.data() + der.size(), V_ASN1_SEQUENCE, certificate)) return false;
  cursor = certificate.content;
  if (!ReadElement(cursor, certificate.end, V_ASN1_SEQUENCE, tbs)) return false;
  cursor = tbs.content;
  for (int field = 0; field < 4; ++field) {
    DerElement skipped;
    if (!ReadElement(cursor, tbs.end, skipped)) return false;
    // The version is optional: it does not count as one of the four.
    if (field == 0 && skipped.kind == V_ASN1_CONTEXT_SPECIFIC && skipped.tag == 0) --field;
  }
  const unsigned char* start = cursor;
  DerElement subject;
  if (!ReadElement(cursor, tbs.end, V_ASN1_SEQUENCE, subject)) return false;
  offset = static_cast<std::size_t>(start - der.data());
  size = static_cast<std::size_t>(subject.end - start);
  return true;
}

// The attribute types of a DER name, relative name by relative name. Names
// that compare equal share it, since comparison folds only the values, so
// it picks out the few subjects worth decoding for a name asked for.
bool NameShape(const unsigned char* der, std::size_t size, std::string& shape) {
  shape.clear();
  const unsigned char* cursor = der;
  DerElement name;
  if (!ReadElement(cursor, der + size, V_ASN1_SEQUENCE, name)) return false;
  for (cursor = name.content; cursor < name.end;) {
    DerElement relative;
    if (!ReadElement(cursor, name.end, V_ASN1_SET, relative)) return false;
    shape += '/';
    for (const unsigned char* inner = relative.content; inner < relative.end;) {
      DerElement attribute;
      DerElement type;
      if (!ReadElement(inner, relative.end, V_ASN1_SEQUENCE, attribute)) return false;
      const unsigned char* field = attribute.content;
      if (!ReadElement(field, attribute.end, V_ASN1_OBJECT, type)) return false;
      shape.append(reinterpret_cast<const char*>(type.content), static_cast<std::size_t>(type.end - type.content));
      shape += '+';
    }
  }
  return true;
}

// The shape of a name OpenSSL asks for; false when it has no encoding.
bool NameShape(const X509_NAME* name, std::string& shape) {
  const unsigned char* der = nullptr;
  std::size_t size = 0;
  return X509_NAME_get0_der(name, &der, &size) == 1 && NameShape(der, size, shape);
}

// What a store's lookup holds: the index alive, and whose rule it serves.
struct IndexAttachment {
  std::shared_ptr<const MachineCertificateIndex> index;
  const MachineCertificateRule* rule;
};

void FreeIndexLookup(X509_LOOKUP* lookup) {
  delete static_cast<IndexAttachment*>(X509_LOOKUP_get_method_data(lookup));
}

// Adds every usable certificate with that subject to the lookup's store and
// hands back the store's object, as OpenSSL's own directory lookup does.
int IndexBySubject(X509_LOOKUP* lookup, X509_LOOKUP_TYPE type, const X509_NAME* name, X509_OBJECT* ret) {
  const auto* attachment = static_cast<const IndexAttachment*>(X509_LOOKUP_get_method_data(lookup));
  X509_STORE* store = X509_LOOKUP_get_store(lookup);
  if (type != X509_LU_X509 || attachment == nullptr || store == nullptr) return 0;
  bool added = false;
  for (X509* certificate : attachment->index->Matching(name, *attachment->rule)) {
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

X509_LOOKUP_METHOD* IndexLookupMethod() {
  static X509_LOOKUP_METHOD* const method = [] {
    X509_LOOKUP_METHOD* made = X509_LOOKUP_meth_new("machine certificates");
    if (made != nullptr) {
      X509_LOOKUP_meth_set_get_by_subject(made, &IndexBySubject);
      X509_LOOKUP_meth_set_free(made, &FreeIndexLookup);
    }
    return made;
  }();
  return method;
}

}  // namespace

void MachineCertificateIndex::Add(MachineCertificate certificate) {
  Entry entry;
  if (!FindSubject(certificate.der, entry.subjectOffset, entry.subjectSize) ||
      !NameShape(certificate.der.data() + entry.subjectOffset, entry.subjectSize, entry.shape)) {
    ERR_clear_error();  // no certificate: left out
    return;
  }
  entry.certificate = std::move(certificate);
  entries_.push_back(std::move(entry));
}

void MachineCertificateIndex::NoteReadError(std::uint32_t error) noexcept {
  if (readError_ == 0) readError_ = error;
}

X509* MachineCertificateIndex::UsableLocked(Entry& entry, const MachineCertificateRule& rule) const {
  bool accepted = false;
  bool judged = false;
  for (const auto& [asker, verdict] : entry.verdicts) {
    if (asker == &rule) {
      accepted = verdict;
      judged = true;
      break;
    }
  }
  if (!judged) {
    try {
      accepted = rule.Accepts(entry.certificate);
    } catch (...) {
      accepted = false;  // a usage that cannot be read
    }
    entry.verdicts.emplace_back(&rule, accepted);
  }
  if (!accepted) return nullptr;
  if (!entry.decodeTried) {
    entry.decodeTried = true;
    const unsigned char* cursor = entry.certificate.der.data();
    entry.decoded.reset(d2i_X509(nullptr, &cursor, static_cast<long>(entry.certificate.der.size())));
    g_wholeDecodes.fetch_add(1);
    ERR_clear_error();
  }
  return entry.decoded.get();
}

bool MachineCertificateIndex::SubjectMatchesLocked(Entry& entry, const std::string& shape,
                                                   const X509_NAME* name) const {
  if (entry.shape != shape) return false;
  if (!entry.subjectTried) {
    entry.subjectTried = true;
    const unsigned char* cursor = entry.certificate.der.data() + entry.subjectOffset;
    entry.subject.reset(d2i_X509_NAME(nullptr, &cursor, static_cast<long>(entry.subjectSize)));
    ERR_clear_error();
  }
  return entry.subject && X509_NAME_cmp(entry.subject.get(), name) == 0;
}

std::vector<X509*> MachineCertificateIndex::Matching(const X509_NAME* subject,
                                                     const MachineCertificateRule& rule) const {
  std::vector<X509*> usable;
  std::string shape;
  if (!NameShape(subject, shape)) return usable;
  std::lock_guard<std::mutex> hold(lock_);
  for (Entry& entry : entries_) {
    if (!SubjectMatchesLocked(entry, shape, subject)) continue;
    if (X509* certificate = UsableLocked(entry, rule)) usable.push_back(certificate);
  }
  return usable;
}

void MachineCertificateIndex::AttachTo(void* x509Store, const MachineCertificateRule& rule) const {
  X509_LOOKUP_METHOD* method = IndexLookupMethod();
  if (method == nullptr) return;
  X509_LOOKUP* lookup = X509_STORE_add_lookup(static_cast<X509_STORE*>(x509Store), method);
  if (lookup == nullptr) return;
  auto* attachment = new (std::nothrow) IndexAttachment{shared_from_this(), &rule};
  if (attachment != nullptr && X509_LOOKUP_set_method_data(lookup, attachment) != 1) delete attachment;
}

void MachineCertificateIndex::AddIssuers(const void* leaf, void* stack, const MachineCertificateRule& rule) const {
  auto* chain = static_cast<STACK_OF(X509)*>(stack);
  // Names whose certificates are wanted; each entry joins at most once, so
  // the walk ends however the certificates issue one another.
  std::vector<const X509_NAME*> wanted{X509_get_issuer_name(static_cast<const X509*>(leaf))};
  for (int i = 0; i < sk_X509_num(chain); ++i) wanted.push_back(X509_get_issuer_name(sk_X509_value(chain, i)));
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<bool> joined(entries_.size(), false);
  std::string shape;
  while (!wanted.empty()) {
    const X509_NAME* name = wanted.back();
    wanted.pop_back();
    if (!NameShape(name, shape)) continue;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (joined[i] || !SubjectMatchesLocked(entries_[i], shape, name)) continue;
      joined[i] = true;
      X509* certificate = UsableLocked(entries_[i], rule);
      if (certificate == nullptr || X509_up_ref(certificate) != 1) continue;
      if (sk_X509_push(chain, certificate) <= 0) {
        X509_free(certificate);
        continue;
      }
      wanted.push_back(X509_get_issuer_name(certificate));
    }
  }
}

}  // namespace Platform::Detail

namespace Platform {

std::uint64_t MachineCertificateDecodesForTesting() noexcept { return Detail::g_wholeDecodes.load(); }

}  // namespace Platform
