#pragma once

// Where each kind of signed file keeps its PKCS#7 signature and which of its
// bytes the Authenticode digest covers: PE images (the certificate table),
// MSI packages (the "\x05DigitalSignature" stream) and cabinets (the
// signature named by the header's reserve), each digested the way
// osslsigncode and Windows do; ELF programs carry the appended module
// signature (platform/module_signature.h).

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace Platform::Detail {

enum class SignedFormat { Unknown, Pe, Msi, Cab, Elf };

enum class SignatureSearch {
  Found,
  Unsigned,   // a file of its format without a signature
  Malformed,  // the signature's container is damaged
};

SignedFormat DetectSignedFormat(std::string_view file);

// The PKCS#7 DER of a file of the given format (Unknown: Unsigned).
SignatureSearch ExtractSignature(SignedFormat format, std::string_view file, std::string& der);

// The Authenticode digest of a PE, MSI or cabinet file with md; false when
// the file's layout does not allow one.
bool AuthenticodeDigest(SignedFormat format, std::string_view file, const EVP_MD* md, std::string& digest);

// Per format, in pe_signature.cpp, msi_signature.cpp and cab_signature.cpp.
SignatureSearch PeSignature(std::string_view file, std::string& der);
bool PeDigest(std::string_view file, const EVP_MD* md, std::string& digest);
SignatureSearch MsiSignature(std::string_view file, std::string& der);
bool MsiDigest(std::string_view file, const EVP_MD* md, std::string& digest);
SignatureSearch CabSignature(std::string_view file, std::string& der);
bool CabDigest(std::string_view file, const EVP_MD* md, std::string& digest);

// A digest computed piece by piece.
class Digester {
 public:
  explicit Digester(const EVP_MD* md);
  ~Digester();
  Digester(const Digester&) = delete;
  Digester& operator=(const Digester&) = delete;
  void Add(std::string_view bytes);
  // False when the digest could not be made (out of memory).
  bool Finish(std::string& digest);

 private:
  EVP_MD_CTX* context_;
  bool ok_;
};

}  // namespace Platform::Detail
