/*
 * Decides whether a file's embedded signature is intact and whether its signer's chain leads to a
 * root in MachineRootStore. VerifyFileTrustAfresh runs Check, which finds the format, extracts and
 * parses the PKCS #7 message, records the signer, proves the content and last hands the signer to
 * VerifyChain. For ELF the signature covers the file's leading bytes directly, read through a
 * custom BIO; for the other formats it covers an SpcIndirectDataContent whose digest must equal
 * the file's. FileTrust is filled in as the steps pass, so an early return leaves what was learnt
 * so far.
 */
#include "platform/linux/trust/file_trust.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/system/last_error.h"
#include "platform/shell/shell.h"  // HresultFromWin32
#include "platform/linux/trust/file_source.h"
#include "platform/linux/trust/signed_formats.h"
#include "platform/linux/trust/trust_store.h"
#include "platform/trust/win_trust.h"

namespace Platform::Detail {

namespace {

constexpr const char* kSpcIndirectData = "1.3.6.1.4.1.311.2.1.4";
constexpr std::uint32_t kOutOfMemory = HresultFromWin32(Win32::ERROR_OUTOFMEMORY);

// A read-only BIO over a range of a file, so that the content of a large
// signed program is verified a chunk at a time.
struct FileRange {
  const ByteSource* file;
  std::uint64_t offset;
  std::uint64_t end;
  std::string chunk;
};

int ReadRange(BIO* bio, char* out, std::size_t size, std::size_t* read) {
  auto* range = static_cast<FileRange*>(BIO_get_data(bio));
  *read = 0;
  if (range->offset >= range->end) return 0;
  const std::size_t take =
      static_cast<std::size_t>(std::min<std::uint64_t>({size, range->end - range->offset, kDigestChunk}));
  // A failed read looks like the end of the data to PKCS7_verify, which then hashes too few bytes,
  // so the signature does not verify.
  if (!range->file->Read(range->offset, take, range->chunk)) return 0;
  std::memcpy(out, range->chunk.data(), take);
  range->offset += take;
  *read = take;
  return 1;
}

long ControlRange(BIO* bio, int command, long, void*) {
  const auto* range = static_cast<const FileRange*>(BIO_get_data(bio));
  switch (command) {
    case BIO_CTRL_EOF:
      return range->offset >= range->end ? 1 : 0;
    case BIO_CTRL_FLUSH:
      return 1;
    default:
      return 0;
  }
}

struct Pkcs7Free {
  void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct SequenceFree {
  // Frees the elements with the stack, so a pointer taken from a sequence is good only while its
  // SequencePtr lives.
  void operator()(ASN1_SEQUENCE_ANY* sequence) const { sk_ASN1_TYPE_pop_free(sequence, ASN1_TYPE_free); }
};
using SequencePtr = std::unique_ptr<ASN1_SEQUENCE_ANY, SequenceFree>;

SequencePtr DecodeSequence(const ASN1_STRING* der) {
  const unsigned char* cursor = der->data;
  return SequencePtr(d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, der->length));
}

// The digest an Authenticode SpcIndirectDataContent names:
// SEQUENCE { data, DigestInfo SEQUENCE { AlgorithmIdentifier, OCTET STRING } }.
bool SignedDigest(const ASN1_STRING* content, const EVP_MD*& md, std::string& digest) {
  SequencePtr outer = DecodeSequence(content);
  if (!outer || sk_ASN1_TYPE_num(outer.get()) != 2) return false;
  const ASN1_TYPE* info = sk_ASN1_TYPE_value(outer.get(), 1);
  if (info->type != V_ASN1_SEQUENCE) return false;
  SequencePtr digestInfo = DecodeSequence(info->value.sequence);
  if (!digestInfo || sk_ASN1_TYPE_num(digestInfo.get()) != 2) return false;
  const ASN1_TYPE* algorithm = sk_ASN1_TYPE_value(digestInfo.get(), 0);
  const ASN1_TYPE* value = sk_ASN1_TYPE_value(digestInfo.get(), 1);
  if (algorithm->type != V_ASN1_SEQUENCE || value->type != V_ASN1_OCTET_STRING) return false;
  SequencePtr identifier = DecodeSequence(algorithm->value.sequence);
  // Algorithm parameters may follow the identifier or be left out, so one element is enough.
  if (!identifier || sk_ASN1_TYPE_num(identifier.get()) < 1) return false;
  const ASN1_TYPE* oid = sk_ASN1_TYPE_value(identifier.get(), 0);
  if (oid->type != V_ASN1_OBJECT) return false;
  md = EVP_get_digestbyobj(oid->value.object);
  if (md == nullptr) return false;
  digest.assign(reinterpret_cast<const char*>(value->value.octet_string->data), value->value.octet_string->length);
  return true;
}

// The bytes Authenticode signs: the content of the SpcIndirectDataContent
// without its own tag and length.
bool ContentOctets(const ASN1_STRING* content, std::string_view& octets) {
  const unsigned char* cursor = content->data;
  long length = 0;
  int tag = 0;
  int cls = 0;
  // Moves cursor past the tag and length and returns bit 0x80 on an error. For the bytes 30 03 02
  // 01 05 cursor advances by 2 and length is 3, so octets views 02 01 05 inside content and is
  // valid only as long as content.
  if (ASN1_get_object(&cursor, &length, &tag, &cls, content->length) & 0x80) return false;
  if (length < 0 || cursor + length > content->data + content->length) return false;
  octets = std::string_view(reinterpret_cast<const char*>(cursor), static_cast<std::size_t>(length));
  return true;
}

bool SignatureVerifies(PKCS7* p7, BIO* data) {
  // PKCS7_NOVERIFY leaves out only the certificate chain, which VerifyChain judges later; the
  // signature and the digest of data are still checked. A null data, from a BIO that could not be
  // made, counts as failure.
  return data != nullptr && PKCS7_verify(p7, nullptr, nullptr, data, nullptr, PKCS7_NOVERIFY | PKCS7_BINARY) == 1;
}

bool SignatureVerifies(PKCS7* p7, std::string_view signedBytes) {
  std::unique_ptr<BIO, BioFree> data(BIO_new_mem_buf(signedBytes.data(), static_cast<int>(signedBytes.size())));
  return SignatureVerifies(p7, data.get());
}

// Made once for the process: OpenSSL has few BIO type numbers to hand out.
const BIO_METHOD* FileRangeMethod() {
  static const BIO_METHOD* const method = [] {
    BIO_METHOD* made = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "file range");
    if (made != nullptr && (BIO_meth_set_read_ex(made, ReadRange) != 1 || BIO_meth_set_ctrl(made, ControlRange) != 1)) {
      BIO_meth_free(made);
      made = nullptr;
    }
    return made;
  }();
  return method;
}

bool SignatureVerifies(PKCS7* p7, const ByteSource& file, std::uint64_t size) {
  const BIO_METHOD* method = FileRangeMethod();
  if (method == nullptr) return false;
  // Declared before the BIO, which holds only a pointer to it, so it is destroyed after the BIO.
  FileRange range{&file, 0, size, {}};
  std::unique_ptr<BIO, BioFree> data(BIO_new(method));
  if (!data) return false;
  BIO_set_data(data.get(), &range);
  BIO_set_init(data.get(), 1);
  return SignatureVerifies(p7, data.get());
}

std::uint32_t ChainResult(int error) {
  switch (error) {
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return CERT_E_UNTRUSTEDROOT;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
      return CERT_E_EXPIRED;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
      return TRUST_E_CERT_SIGNATURE;
    default:
      return CERT_E_CHAINING;
  }
}

std::uint32_t VerifyChain(X509* signer, STACK_OF(X509) * carried) {
  const std::shared_ptr<const MachineCertificates> certificates = CurrentMachineCertificates();
  if (!certificates) return kOutOfMemory;
  X509StorePtr roots = MachineRootStore(*certificates);
  // A new stack with its own references, so that adding intermediates does not alter the message's
  // certificates.
  X509StackPtr untrusted(carried != nullptr ? X509_chain_up_ref(carried) : sk_X509_new_null());
  if (!roots || !untrusted) return kOutOfMemory;
  AddMachineIntermediates(*certificates, signer, untrusted.get());
  std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(), X509_STORE_CTX_free);
  if (!context || X509_STORE_CTX_init(context.get(), roots.get(), signer, untrusted.get()) != 1)
    return kOutOfMemory;
  if (X509_verify_cert(context.get()) != 1) return ChainResult(X509_STORE_CTX_get_error(context.get()));
  // A signer without an extended key usage extension passes; one that has it must list code
  // signing, so a certificate for server authentication alone gives CERT_E_WRONG_USAGE. Chain
  // errors are reported first.
  if ((X509_get_extension_flags(signer) & EXFLAG_XKUSAGE) != 0 &&
      (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0)
    return CERT_E_WRONG_USAGE;
  return 0;
}

void Check(const std::string& hostPath, FileTrust& trust) {
  FileSource file(hostPath);
  if (file.Error() != 0) {
    trust.result = TRUST_E_NOSIGNATURE;
    trust.lastError = file.Error();
    return;
  }
  const SignedFormat format = DetectSignedFormat(file);
  if (format == SignedFormat::Unknown) {
    trust.result = TRUST_E_SUBJECT_FORM_UNKNOWN;
    return;
  }
  std::string der;
  const SignatureSearch search = ExtractSignature(format, file, der);
  const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<PKCS7, Pkcs7Free> p7(search == SignatureSearch::Found
                                           ? d2i_PKCS7(nullptr, &cursor, static_cast<long>(der.size()))
                                           : nullptr);
  // A signature that was not found and one that does not parse end alike here. Exactly one signer
  // is required because the code below takes only the first.
  if (!p7 || !PKCS7_type_is_signed(p7.get()) || sk_PKCS7_SIGNER_INFO_num(PKCS7_get_signer_info(p7.get())) != 1) {
    trust.result = TRUST_E_NOSIGNATURE;
    return;
  }
  STACK_OF(X509)* signers = PKCS7_get0_signers(p7.get(), nullptr, 0);
  if (signers == nullptr) {
    trust.result = TRUST_E_NO_SIGNER_CERT;
    return;
  }
  X509* signer = sk_X509_value(signers, 0);
  // PKCS7_get0_signers returns a new stack of borrowed certificates. The signer needs its own
  // reference to outlive p7 in trust, and sk_X509_free then drops just the stack.
  X509_up_ref(signer);
  trust.signer.reset(signer);
  sk_X509_free(signers);

  std::string_view signedBytes;
  ModuleSignatureRange module;
  if (format == SignedFormat::Elf) {
    if (!FindModuleSignature(file, module)) {
      trust.result = TRUST_E_NOSIGNATURE;
      return;
    }
  } else {
    PKCS7* inner = p7->d.sign->contents;
    char type[64] = {};
    OBJ_obj2txt(type, sizeof type, inner->type, 1);
    const ASN1_TYPE* other = std::string_view(type) == kSpcIndirectData ? inner->d.other : nullptr;
    const EVP_MD* md = nullptr;
    std::string signedDigest;
    std::string fileDigest;
    if (other == nullptr || other->type != V_ASN1_SEQUENCE || !SignedDigest(other->value.sequence, md, signedDigest) ||
        !ContentOctets(other->value.sequence, signedBytes)) {
      trust.result = TRUST_E_NOSIGNATURE;
      return;
    }
    // The first of two links: the file must hash to the digest in the signed content. The check
    // after it proves that the signer signed that content; either one alone would let the file or
    // the digest be changed.
    if (!AuthenticodeDigest(format, file, md, fileDigest) || fileDigest != signedDigest) {
      trust.result = TRUST_E_BAD_DIGEST;
      return;
    }
  }
  if (format == SignedFormat::Elf ? !SignatureVerifies(p7.get(), file, module.contentSize)
                                  : !SignatureVerifies(p7.get(), signedBytes)) {
    trust.result = TRUST_E_BAD_DIGEST;
    return;
  }
  // Set before the chain is judged, so a caller can tell an unchanged file with an untrusted or
  // expired signer from a changed one.
  trust.digestMatches = true;
  trust.result = VerifyChain(signer, p7->d.sign->cert);
}

}  // namespace

FileTrust VerifyFileTrustAfresh(const std::string& hostPath) noexcept {
  CountFileTrustPass();
  FileTrust trust;
  try {
    Check(hostPath, trust);
  } catch (...) {
    // Only result is replaced; a signer or digestMatches that Check had set before the throw
    // stays.
    trust.result = kOutOfMemory;
  }
  // OpenSSL's error queue belongs to the thread, so entries left by a failed parse would otherwise
  // show up in later, unrelated calls.
  ERR_clear_error();
  // Check sets lastError only when the file cannot be opened or is not a regular file: a missing
  // one keeps ERROR_FILE_NOT_FOUND beside TRUST_E_NOSIGNATURE. Otherwise it repeats result, 0 on
  // success.
  if (trust.lastError == 0) trust.lastError = trust.result;
  return trust;
}

}  // namespace Platform::Detail
