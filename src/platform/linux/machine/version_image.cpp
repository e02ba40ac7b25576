/*
 * Builds a tiny 64-bit PE file in memory that holds nothing but a version resource. Headers, one
 * section, the resource directories and the version block are written at fixed offsets into a
 * zeroed buffer, and fields that are not written stay zero.
 */
#include "platform/machine/version_image.h"

#include <algorithm>
#include <string>

namespace Platform {
namespace {

// Low byte first, as PE files need: 0x5A4D becomes the letters "MZ". The caller must keep at + 1
// inside the buffer.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::vector<std::uint8_t> MakeVersionImage(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                           std::uint16_t revision) {
  // Layout: headers in the first 0x200 bytes, the .rsrc section (RVA 0x1000) at 0x200.
  constexpr std::size_t kPe = 0x40, kOptional = kPe + 24, kOptionalSize = 240, kSections = kOptional + kOptionalSize;
  constexpr std::size_t kRaw = 0x200;
  constexpr std::uint32_t kRva = 0x1000;
  std::vector<std::uint8_t> b(kRaw + 0x200, 0);
  Put16(b, 0, 0x5A4D);
  Put32(b, 0x3C, kPe);
  Put32(b, kPe, 0x00004550);
  // Machine type AMD64 with one section; the 0x20B below marks the 64-bit form of the optional
  // header.
  Put16(b, kPe + 4, 0x8664);
  Put16(b, kPe + 6, 1);
  Put16(b, kPe + 20, kOptionalSize);
  Put16(b, kOptional, 0x20B);
  Put32(b, kOptional + 108, 16);
  // Entry 2 of the data directories, at 8 bytes each, is the resource directory.
  Put32(b, kOptional + 112 + 2 * 8, kRva);
  Put32(b, kOptional + 112 + 2 * 8 + 4, 0x200);
  std::copy_n(".rsrc", 5, b.begin() + kSections);
  Put32(b, kSections + 8, 0x200);
  Put32(b, kSections + 12, kRva);
  Put32(b, kSections + 16, 0x200);
  Put32(b, kSections + 20, kRaw);
  // Three directory levels (type 16, name 1, language 0x409), each with one id entry.
  const std::size_t dirs[] = {0, 0x18, 0x30};
  const std::uint32_t ids[] = {16, 1, 0x409};
  for (int i = 0; i < 3; ++i) {
    Put16(b, kRaw + dirs[i] + 14, 1);
    Put32(b, kRaw + dirs[i] + 16, ids[i]);
    // The high bit says that the offset leads to another directory; the last level leads to the
    // data entry instead.
    Put32(b, kRaw + dirs[i] + 20, i < 2 ? (0x80000000u | dirs[i + 1]) : 0x48);
  }
  constexpr std::size_t kData = 0x48, kBlock = 0x58;
  // The data entry wants an address in the loaded image, 0x1058, not an offset within the section
  // as the directories do.
  Put32(b, kRaw + kData, kRva + kBlock);
  // 6 bytes of header, 15 characters and a terminator make 38, padded to 40; the fixed version
  // record adds 52.
  Put32(b, kRaw + kData + 4, 40 + 52);
  Put16(b, kRaw + kBlock, 40 + 52);
  Put16(b, kRaw + kBlock + 2, 52);
  const std::u16string key = u"VS_VERSION_INFO";
  for (std::size_t i = 0; i < key.size(); ++i) Put16(b, kRaw + kBlock + 6 + 2 * i, key[i]);
  Put32(b, kRaw + kBlock + 40, 0xFEEF04BD);
  Put32(b, kRaw + kBlock + 44, 0x00010000);
  // Two halves in one number: 5.0 is 0x00050000. The file version comes first, then the same
  // numbers as the product version.
  Put32(b, kRaw + kBlock + 48, (std::uint32_t{major} << 16) | minor);
  Put32(b, kRaw + kBlock + 52, (std::uint32_t{build} << 16) | revision);
  Put32(b, kRaw + kBlock + 56, (std::uint32_t{major} << 16) | minor);
  Put32(b, kRaw + kBlock + 60, (std::uint32_t{build} << 16) | revision);
  return b;
}

}  // namespace Platform
