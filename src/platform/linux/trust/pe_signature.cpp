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
  std::size_t checksum = 0;       // offset of the checksum field
  std::size_t securityEntry = 0;  // offset of the security data directory
  std::uint32_t tableOffset = 0;  // the certificate table; 0 when unsigned
  std::uint32_t tableSize = 0;
};

const unsigned char* Bytes(std::string_view file) { return reinterpret_cast<const unsigned char*>(file.data()); }

bool ReadLayout(std::string_view file, PeLayout& layout) {
  const unsigned char* p = Bytes(file);
  if (file.size() < 0x40) return false;
  const std::size_t pe = Get32(p + 0x3C);
  if (pe > file.size() || file.size() - pe < 24 || file.substr(pe, 4) != std::string_view("PE\0\0", 4)) return false;
  const std::size_t optional = pe + 24;
  const std::size_t optionalSize = Get16(p + pe + 20);
  if (optionalSize < 2 || file.size() - optional < optionalSize) return false;
  const std::uint16_t magic = Get16(p + optional);
  if (magic != kPe32 && magic != kPe32Plus) return false;
  const std::size_t countField = optional + (magic == kPe32 ? 92 : 108);
  const std::size_t directories = countField + 4;
  layout.checksum = optional + 64;
  layout.securityEntry = directories + kSecurityEntry * 8;
  if (layout.securityEntry + 8 > optional + optionalSize || Get32(p + countField) <= kSecurityEntry) return false;
  layout.tableOffset = Get32(p + layout.securityEntry);
  layout.tableSize = Get32(p + layout.securityEntry + 4);
  return true;
}

}  // namespace

SignatureSearch PeSignature(std::string_view file, std::string& der) {
  PeLayout layout;
  if (!ReadLayout(file, layout)) return SignatureSearch::Malformed;
  if (layout.tableOffset == 0 && layout.tableSize == 0) return SignatureSearch::Unsigned;
  // The table must end the file, as the digest skips everything from it on.
  if (layout.tableSize < 8 || layout.tableOffset < layout.securityEntry + 8 ||
      layout.tableOffset > file.size() || file.size() - layout.tableOffset != layout.tableSize)
    return SignatureSearch::Malformed;
  const unsigned char* entry = Bytes(file) + layout.tableOffset;
  const std::uint32_t length = Get32(entry);
  if (length <= 8 || length > layout.tableSize || Get16(entry + 4) != kCertificateRevision ||
      Get16(entry + 6) != kCertificatePkcs7)
    return SignatureSearch::Malformed;
  der.assign(file.substr(layout.tableOffset + 8, length - 8));
  return SignatureSearch::Found;
}

bool PeDigest(std::string_view file, const EVP_MD* md, std::string& digest) {
  PeLayout layout;
  if (!ReadLayout(file, layout)) return false;
  const std::size_t end = layout.tableOffset != 0 ? layout.tableOffset : file.size();
  if (end > file.size() || end < layout.securityEntry + 8) return false;
  Digester digester(md);
  digester.Add(file.substr(0, layout.checksum));
  digester.Add(file.substr(layout.checksum + 4, layout.securityEntry - layout.checksum - 4));
  digester.Add(file.substr(layout.securityEntry + 8, end - layout.securityEntry - 8));
  // An unsigned image is digested as if padded to eight bytes, as signing pads it.
  if (layout.tableOffset == 0 && end % 8 != 0) digester.Add(std::string(8 - end % 8, '\0'));
  return digester.Finish(digest);
}

}  // namespace Platform::Detail
