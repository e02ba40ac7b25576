#pragma once

// Where each kind of signed file keeps its PKCS#7 signature and which of its
// bytes the Authenticode digest covers: PE images (the certificate table),
// MSI packages (the "\x05DigitalSignature" stream) and cabinets (the
// signature named by the header's reserve), each digested the way
// osslsigncode and Windows do; ELF programs carry the appended module
// signature (platform/trust/module_signature.h).

#include <openssl/evp.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Detail {

// The bytes of a file, read a range at a time so that checking a large file
// holds only the ranges in use, never the whole file.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // The size bytes at offset; false when they lie past the end or cannot be read.
  virtual bool Read(std::uint64_t offset, std::size_t size, std::string& out) const = 0;
};

// Bytes already in memory; the view must outlive the object.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, std::size_t size, std::string& out) const override;

 private:
  std::string_view bytes_;
};

// How many bytes a digest reads at a time.
inline constexpr std::size_t kDigestChunk = 64 * 1024;

enum class SignedFormat { Unknown, Pe, Msi, Cab, Elf };

enum class SignatureSearch {
  Found,
  Unsigned,   // a file of its format without a signature
  Malformed,  // the signature's container is damaged
};

SignedFormat DetectSignedFormat(const ByteSource& file);

// The PKCS#7 DER of a file of the given format (Unknown: Unsigned).
SignatureSearch ExtractSignature(SignedFormat format, const ByteSource& file, std::string& der);

// The Authenticode digest of a PE, MSI or cabinet file with md; false when
// the file's layout does not allow one.
bool AuthenticodeDigest(SignedFormat format, const ByteSource& file, const EVP_MD* md, std::string& digest);

// The same on bytes in memory.
SignedFormat DetectSignedFormat(std::string_view file);
SignatureSearch ExtractSignature(SignedFormat format, std::string_view file, std::string& der);
bool AuthenticodeDigest(SignedFormat format, std::string_view file, const EVP_MD* md, std::string& digest);

// Where the signed content of an ELF program ends and its signature begins;
// nothing when it carries no well-formed module signature.
struct ModuleSignatureRange {
  std::uint64_t contentSize = 0;
  std::uint32_t signatureSize = 0;
};
bool FindModuleSignature(const ByteSource& file, ModuleSignatureRange& range);

// Per format, in pe_signature.cpp, msi_signature.cpp and cab_signature.cpp.
SignatureSearch PeSignature(const ByteSource& file, std::string& der);
bool PeDigest(const ByteSource& file, const EVP_MD* md, std::string& digest);
SignatureSearch MsiSignature(const ByteSource& file, std::string& der);
bool MsiDigest(const ByteSource& file, const EVP_MD* md, std::string& digest);
SignatureSearch CabSignature(const ByteSource& file, std::string& der);
bool CabDigest(const ByteSource& file, const EVP_MD* md, std::string& digest);

// A digest computed piece by piece.
class Digester {
 public:
  explicit Digester(const EVP_MD* md);
  ~Digester();
  Digester(const Digester&) = delete;
  Digester& operator=(const Digester&) = delete;
  void Add(std::string_view bytes);
  // Adds size bytes of file from offset, a chunk at a time; false when they cannot be read.
  bool AddRange(const ByteSource& file, std::uint64_t offset, std::uint64_t size);
  // False when the digest could not be made (out of memory).
  bool Finish(std::string& digest);

 private:
  EVP_MD_CTX* context_;
  bool ok_;
};

}  // namespace Platform::Detail
