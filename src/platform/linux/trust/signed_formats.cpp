#include "platform/linux/trust/signed_formats.h"

#include "platform/module_signature.h"

namespace Platform::Detail {

SignedFormat DetectSignedFormat(std::string_view file) {
  if (file.substr(0, 2) == "MZ") return SignedFormat::Pe;
  if (file.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return SignedFormat::Msi;
  if (file.substr(0, 4) == "MSCF") return SignedFormat::Cab;
  if (file.substr(0, 4) == "\x7F" "ELF") return SignedFormat::Elf;
  return SignedFormat::Unknown;
}

SignatureSearch ExtractSignature(SignedFormat format, std::string_view file, std::string& der) {
  switch (format) {
    case SignedFormat::Pe:
      return PeSignature(file, der);
    case SignedFormat::Msi:
      return MsiSignature(file, der);
    case SignedFormat::Cab:
      return CabSignature(file, der);
    case SignedFormat::Elf:
      if (auto parts = SplitModuleSignature(file)) {
        der.assign(parts->signature);
        return SignatureSearch::Found;
      }
      // A marker with a record we cannot read is a damaged signature.
      return file.ends_with(kModuleSignatureMarker) ? SignatureSearch::Malformed : SignatureSearch::Unsigned;
    case SignedFormat::Unknown:
      break;
  }
  return SignatureSearch::Unsigned;
}

bool AuthenticodeDigest(SignedFormat format, std::string_view file, const EVP_MD* md, std::string& digest) {
  switch (format) {
    case SignedFormat::Pe:
      return PeDigest(file, md, digest);
    case SignedFormat::Msi:
      return MsiDigest(file, md, digest);
    case SignedFormat::Cab:
      return CabDigest(file, md, digest);
    default:
      return false;
  }
}

Digester::Digester(const EVP_MD* md) : context_(EVP_MD_CTX_new()) {
  ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, md, nullptr) == 1;
}

Digester::~Digester() { EVP_MD_CTX_free(context_); }

void Digester::Add(std::string_view bytes) {
  if (ok_ && !bytes.empty()) ok_ = EVP_DigestUpdate(context_, bytes.data(), bytes.size()) == 1;
}

bool Digester::Finish(std::string& digest) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ok_ || EVP_DigestFinal_ex(context_, value, &size) != 1) return false;
  ok_ = false;
  digest.assign(reinterpret_cast<const char*>(value), size);
  return true;
}

}  // namespace Platform::Detail
