/*
 * Recognises a signed file by its first bytes, then hands the search for its signature and the
 * making of its digest to the code for that format; the ELF signature is found here, from the end
 * of the file. File access goes through ByteSource, and the overloads for bytes in memory wrap
 * them in a MemorySource. Digester hashes pieces in the order they are added and reports a hashing
 * failure at Finish.
 */
#include "platform/linux/trust/signed_formats.h"

#include <algorithm>

#include "platform/trust/module_signature.h"

namespace Platform::Detail {

bool MemorySource::Read(std::uint64_t offset, std::size_t size, std::string& out) const {
  // The offset is checked first so that the subtraction cannot wrap, and no sum is formed that
  // could overflow. Of 10 bytes, a read of 4 at offset 8 fails because only 2 remain.
  if (offset > bytes_.size() || bytes_.size() - offset < size) return false;
  out.assign(bytes_.substr(offset, size));
  return true;
}

SignedFormat DetectSignedFormat(const ByteSource& file) {
  std::string head;
  // A file shorter than eight bytes is read whole, so the shorter marks can still match.
  if (!file.Read(0, static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), 8)), head))
    return SignedFormat::Unknown;
  if (head.starts_with("MZ")) return SignedFormat::Pe;
  if (head == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return SignedFormat::Msi;
  if (head.starts_with("MSCF")) return SignedFormat::Cab;
  // The literal is split because "E" is a hex digit and would otherwise be taken into the escape.
  if (head.starts_with("\x7F" "ELF")) return SignedFormat::Elf;
  return SignedFormat::Unknown;
}

// Works backwards from the end: marker, record before it, signature before that, content first.
// range is written only on success.
bool FindModuleSignature(const ByteSource& file, ModuleSignatureRange& range) {
  const std::size_t tail = kModuleSignatureRecordSize + kModuleSignatureMarker.size();
  std::string trailer;
  if (file.Size() < tail || !file.Read(file.Size() - tail, tail, trailer)) return false;
  if (std::string_view(trailer).substr(kModuleSignatureRecordSize) != kModuleSignatureMarker) return false;
  if (trailer[0] != 0 || trailer[1] != 0 || trailer[2] != static_cast<char>(kModuleSignatureIdPkcs7) ||
      trailer[3] != 0 || trailer[4] != 0)
    return false;
  std::uint32_t length = 0;
  // The length is stored most significant byte first: 00 00 05 DC gives 1500. With a tail of 40
  // bytes, a 10000-byte file then has 8460 bytes of content.
  for (int i = 0; i < 4; ++i) length = (length << 8) | static_cast<unsigned char>(trailer[8 + i]);
  if (length == 0 || length > file.Size() - tail) return false;
  range.contentSize = file.Size() - tail - length;
  range.signatureSize = length;
  return true;
}

SignatureSearch ExtractSignature(SignedFormat format, const ByteSource& file, std::string& der) {
  switch (format) {
    case SignedFormat::Pe:
      return PeSignature(file, der);
    case SignedFormat::Msi:
      return MsiSignature(file, der);
    case SignedFormat::Cab:
      return CabSignature(file, der);
    case SignedFormat::Elf: {
      ModuleSignatureRange range;
      if (FindModuleSignature(file, range))
        return file.Read(range.contentSize, range.signatureSize, der) ? SignatureSearch::Found
                                                                       : SignatureSearch::Malformed;
      // A marker with a record we cannot read is a damaged signature.
      std::string end;
      const std::size_t marker = kModuleSignatureMarker.size();
      return file.Size() >= marker && file.Read(file.Size() - marker, marker, end) && end == kModuleSignatureMarker
                 ? SignatureSearch::Malformed
                 : SignatureSearch::Unsigned;
    }
    case SignedFormat::Unknown:
      break;
  }
  return SignatureSearch::Unsigned;
}

bool AuthenticodeDigest(SignedFormat format, const ByteSource& file, const EVP_MD* md, std::string& digest) {
  switch (format) {
    case SignedFormat::Pe:
      return PeDigest(file, md, digest);
    case SignedFormat::Msi:
      return MsiDigest(file, md, digest);
    case SignedFormat::Cab:
      return CabDigest(file, md, digest);
    // ELF files and unknown ones have no Authenticode digest.
    default:
      return false;
  }
}

SignedFormat DetectSignedFormat(std::string_view file) { return DetectSignedFormat(MemorySource(file)); }

SignatureSearch ExtractSignature(SignedFormat format, std::string_view file, std::string& der) {
  return ExtractSignature(format, MemorySource(file), der);
}

bool AuthenticodeDigest(SignedFormat format, std::string_view file, const EVP_MD* md, std::string& digest) {
  return AuthenticodeDigest(format, MemorySource(file), md, digest);
}

Digester::Digester(const EVP_MD* md) : context_(EVP_MD_CTX_new()) {
  ok_ = context_ != nullptr && EVP_DigestInit_ex(context_, md, nullptr) == 1;
}

Digester::~Digester() { EVP_MD_CTX_free(context_); }

// Returns nothing on failure: ok_ turns false, later pieces are ignored and Finish reports it.
void Digester::Add(std::string_view bytes) {
  if (ok_ && !bytes.empty()) ok_ = EVP_DigestUpdate(context_, bytes.data(), bytes.size()) == 1;
}

// The range is checked before anything is added. 150000 bytes go in as 65536, 65536 and 18928. A
// true result means the bytes were read; whether they were hashed is known only from Finish.
bool Digester::AddRange(const ByteSource& file, std::uint64_t offset, std::uint64_t size) {
  if (offset > file.Size() || file.Size() - offset < size) return false;
  std::string chunk;
  while (size > 0) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, kDigestChunk));
    if (!file.Read(offset, take, chunk)) return false;
    Add(chunk);
    offset += take;
    size -= take;
  }
  return true;
}

bool Digester::Finish(std::string& digest) {
  unsigned char value[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!ok_ || EVP_DigestFinal_ex(context_, value, &size) != 1) return false;
  // The context is spent once finalised, so a second Finish fails and a later Add does nothing.
  ok_ = false;
  digest.assign(reinterpret_cast<const char*>(value), size);
  return true;
}

}  // namespace Platform::Detail
