// The signature of a cabinet as osslsigncode and Windows write it: the
// header gains a 20-byte reserve (flag 0x0004, cbCFHeader 20) whose words
// hold 0x00100000, the signature's offset and its length; the signature ends
// the file. The digest covers the header except reserved1, iCabinet and the
// reserve's first 16 bytes, then everything up to the signature.

#include "platform/linux/system/little_endian.h"
#include "platform/linux/trust/signed_formats.h"

namespace Platform::Detail {

namespace {

constexpr std::uint16_t kReservePresent = 0x0004;
constexpr std::uint16_t kPreviousCabinet = 0x0001;
constexpr std::uint16_t kNextCabinet = 0x0002;
constexpr std::uint32_t kReserveSize = 20;
constexpr std::uint32_t kReserveTag = 0x00100000;
constexpr std::size_t kSignedHeaderEnd = 60;  // 36-byte header + reserve sizes + 20-byte reserve

struct CabLayout {
  std::uint32_t signatureOffset = 0;
  std::uint32_t signatureSize = 0;
};

const unsigned char* Bytes(std::string_view file) { return reinterpret_cast<const unsigned char*>(file.data()); }

SignatureSearch ReadLayout(std::string_view file, CabLayout& layout) {
  const unsigned char* p = Bytes(file);
  if (file.size() < 44 || Get32(p + 4) != 0) return SignatureSearch::Malformed;
  const std::uint16_t flags = Get16(p + 30);
  if ((flags & kReservePresent) == 0) return SignatureSearch::Unsigned;
  if (Get32(p + 36) != kReserveSize) return SignatureSearch::Unsigned;  // a reserve of another use
  if (file.size() < kSignedHeaderEnd || Get32(p + 40) != kReserveTag) return SignatureSearch::Malformed;
  // Cabinet sets are not signed.
  if ((flags & kPreviousCabinet) != 0) return SignatureSearch::Malformed;
  layout.signatureOffset = Get32(p + 44);
  layout.signatureSize = Get32(p + 48);
  if (layout.signatureOffset == 0 && layout.signatureSize == 0) return SignatureSearch::Unsigned;
  if (layout.signatureOffset < kSignedHeaderEnd || layout.signatureSize == 0 ||
      layout.signatureOffset > file.size() || file.size() - layout.signatureOffset != layout.signatureSize)
    return SignatureSearch::Malformed;
  return SignatureSearch::Found;
}

}  // namespace

SignatureSearch CabSignature(std::string_view file, std::string& der) {
  CabLayout layout;
  SignatureSearch search = ReadLayout(file, layout);
  if (search == SignatureSearch::Found) der.assign(file.substr(layout.signatureOffset, layout.signatureSize));
  return search;
}

bool CabDigest(std::string_view file, const EVP_MD* md, std::string& digest) {
  CabLayout layout;
  if (ReadLayout(file, layout) != SignatureSearch::Found) return false;
  const unsigned char* p = Bytes(file);
  // The folder entries must end where the file entries begin.
  const std::size_t folders = Get16(p + 26);
  std::size_t index = kSignedHeaderEnd;
  if ((Get16(p + 30) & kNextCabinet) != 0) {  // two names follow the header
    for (int name = 0; name < 2; ++name) {
      while (index < layout.signatureOffset && p[index] != 0) ++index;
      ++index;
    }
  }
  if (index + folders * 8 != Get32(p + 16) || index + folders * 8 > layout.signatureOffset) return false;
  Digester digester(md);
  digester.Add(file.substr(0, 4));
  digester.Add(file.substr(8, 26));
  digester.Add(file.substr(56, layout.signatureOffset - 56));
  return digester.Finish(digest);
}

}  // namespace Platform::Detail
