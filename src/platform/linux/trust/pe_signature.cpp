// The Authenticode signature of a PE image: the certificate table named by
// the security entry of the data directories, a WIN_CERTIFICATE holding the
// PKCS#7. The digest covers the whole file except the checksum, the security
// entry and the certificate table itself.

#include "platform/linux/system/little_endian.h"
#include "platform/linux/trust/signed_formats.h"

namespace Platform::Detail {

namespace {

constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint16_t kCertificateRevision = 0x0200;
constexpr std::uint16_t kCertificatePkcs7 = 0x0002;
constexpr std::size_t kSecurityEntry = 4;

struct PeLayout {
  std::uint64_t checksum = 0;       // offset of the checksum field
  std::uint64_t securityEntry = 0;  // offset of the security data directory
  std::uint32_t tableOffset = 0;  // the certificate table; 0 when unsigned
  std::uint32_t tableSize = 0;
};

const unsigned char* Bytes(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// Reads only the headers, so that a large image is never held whole.
bool ReadLayout(const ByteSource& file, PeLayout& layout) {
  std::string dos;
  if (file.Size() < 0x40 || !file.Read(0, 0x40, dos)) return false;
  const std::uint64_t pe = Get32(Bytes(dos) + 0x3C);
  std::string headers;
  if (pe > file.Size() || file.Size() - pe < 24 || !file.Read(pe, 24, headers) ||
      headers.substr(0, 4) != std::string_view("PE\0\0", 4))
    return false;
  const std::uint64_t optional = pe + 24;
  const std::size_t optionalSize = Get16(Bytes(headers) + 20);
  std::string header;
  if (optionalSize < 2 || file.Size() - optional < optionalSize || !file.Read(optional, optionalSize, header))
    return false;
  const unsigned char* p = Bytes(header);
  const std::uint16_t magic = Get16(p);
  if (magic != kPe32 && magic != kPe32Plus) return false;
  const std::size_t countField = magic == kPe32 ? 92 : 108;
  const std::size_t directories = countField + 4;
  layout.checksum = optional + 64;
  layout.securityEntry = optional + directories + kSecurityEntry * 8;
  if (directories + kSecurityEntry * 8 + 8 > optionalSize || Get32(p + countField) <= kSecurityEntry) return false;
  layout.tableOffset = Get32(p + directories + kSecurityEntry * 8);
  layout.tableSize = Get32(p + directories + kSecurityEntry * 8 + 4);
  return true;
}

}  // namespace

SignatureSearch PeSignature(const ByteSource& file, std::string& der) {
  PeLayout layout;
  if (!ReadLayout(file, layout)) return SignatureSearch::Malformed;
  if (layout.tableOffset == 0 && layout.tableSize == 0) return SignatureSearch::Unsigned;
  // The table must end the file, as the digest skips everything from it on.
  if (layout.tableSize < 8 || layout.tableOffset < layout.securityEntry + 8 ||
      layout.tableOffset > file.Size() || file.Size() - layout.tableOffset != layout.tableSize)
    return SignatureSearch::Malformed;
  std::string entry;
  if (!file.Read(layout.tableOffset, 8, entry)) return SignatureSearch::Malformed;
  const std::uint32_t length = Get32(Bytes(entry));
  if (length <= 8 || length > layout.tableSize || Get16(Bytes(entry) + 4) != kCertificateRevision ||
      Get16(Bytes(entry) + 6) != kCertificatePkcs7)
    return SignatureSearch::Malformed;
  return file.Read(layout.tableOffset + 8, length - 8, der) ? SignatureSearch::Found : SignatureSearch::Malformed;
}

bool PeDigest(const ByteSource& file, const EVP_MD* md, std::string& digest) {
  PeLayout layout;
  if (!ReadLayout(file, layout)) return false;
  const std::uint64_t end = layout.tableOffset != 0 ? layout.tableOffset : file.Size();
  if (end > file.Size() || end < layout.securityEntry + 8) return false;
  Digester digester(md);
  if (!digester.AddRange(file, 0, layout.checksum) ||
      !digester.AddRange(file, layout.checksum + 4, layout.securityEntry - layout.checksum - 4) ||
      !digester.AddRange(file, layout.securityEntry + 8, end - layout.securityEntry - 8))
    return false;
  // An unsigned image is digested as if padded to eight bytes, as signing pads it.
  if (layout.tableOffset == 0 && end % 8 != 0) digester.Add(std::string(8 - end % 8, '\0'));
  return digester.Finish(digest);
}

}  // namespace Platform::Detail
