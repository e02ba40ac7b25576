// The signature of a cabinet as osslsigncode and Windows write it: the
// header gains a 20-byte reserve (flag 0x0004, cbCFHeader 20) whose words
// hold 0x00100000, the signature's offset and its length; the signature ends
// the file. The digest covers the header except reserved1, iCabinet and the
// reserve's first 16 bytes, then everything up to the signature.

#include <algorithm>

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

const unsigned char* Bytes(const std::string& bytes) { return reinterpret_cast<const unsigned char*>(bytes.data()); }

// Reads the header with its reserve (kSignedHeaderEnd bytes, fewer when the
// file is shorter) into header.
SignatureSearch ReadLayout(const ByteSource& file, CabLayout& layout, std::string& header) {
  if (file.Size() < 44 ||
      !file.Read(0, static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), kSignedHeaderEnd)), header))
    return SignatureSearch::Malformed;
  const unsigned char* p = Bytes(header);
  if (Get32(p + 4) != 0) return SignatureSearch::Malformed;
  const std::uint16_t flags = Get16(p + 30);
  if ((flags & kReservePresent) == 0) return SignatureSearch::Unsigned;
  if (Get32(p + 36) != kReserveSize) return SignatureSearch::Unsigned;  // a reserve of another use
  if (file.Size() < kSignedHeaderEnd || Get32(p + 40) != kReserveTag) return SignatureSearch::Malformed;
  // Cabinet sets are not signed.
  if ((flags & kPreviousCabinet) != 0) return SignatureSearch::Malformed;
  layout.signatureOffset = Get32(p + 44);
  layout.signatureSize = Get32(p + 48);
  if (layout.signatureOffset == 0 && layout.signatureSize == 0) return SignatureSearch::Unsigned;
  if (layout.signatureOffset < kSignedHeaderEnd || layout.signatureSize == 0 ||
      layout.signatureOffset > file.Size() || file.Size() - layout.signatureOffset != layout.signatureSize)
    return SignatureSearch::Malformed;
  return SignatureSearch::Found;
}

}  // namespace

SignatureSearch CabSignature(const ByteSource& file, std::string& der) {
  CabLayout layout;
  std::string header;
  SignatureSearch search = ReadLayout(file, layout, header);
  if (search == SignatureSearch::Found && !file.Read(layout.signatureOffset, layout.signatureSize, der))
    return SignatureSearch::Malformed;
  return search;
}

bool CabDigest(const ByteSource& file, const EVP_MD* md, std::string& digest) {
  CabLayout layout;
  std::string header;
  if (ReadLayout(file, layout, header) != SignatureSearch::Found) return false;
  const unsigned char* p = Bytes(header);
  // The folder entries must end where the file entries begin.
  const std::size_t folders = Get16(p + 26);
  std::size_t index = kSignedHeaderEnd;
  if ((Get16(p + 30) & kNextCabinet) != 0) {  // two names follow the header
    std::string window;
    std::size_t windowStart = 0;
    for (int name = 0; name < 2; ++name) {
      while (index < layout.signatureOffset) {
        if (index < windowStart || index - windowStart >= window.size()) {
          windowStart = index;
          if (!file.Read(index, std::min<std::size_t>(kDigestChunk, layout.signatureOffset - index), window))
            return false;
        }
        if (window[index - windowStart] == 0) break;
        ++index;
      }
      ++index;
    }
  }
  if (index + folders * 8 != Get32(p + 16) || index + folders * 8 > layout.signatureOffset) return false;
  Digester digester(md);
  digester.Add(header.substr(0, 4));
  digester.Add(header.substr(8, 26));
  return digester.AddRange(file, 56, layout.signatureOffset - 56) && digester.Finish(digest);
}

}  // namespace Platform::Detail
