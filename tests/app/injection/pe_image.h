#pragma once

// Small PE images for the injected-data tests, built as bytes: a DOS header,
// the PE header with its optional-header magic, and a certificate table of
// the given entries at the end of the file; and the portal's step that adds
// an injected block at the end of the last entry.

#include <cstdint>
#include <string>
#include <vector>

namespace AppTest {

inline void PutU16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

inline void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t GetU32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline std::string U32Bytes(std::uint32_t value) {
  std::string bytes(4, '\0');
  PutU32(bytes, 0, value);
  return bytes;
}

struct PeImage {
  static constexpr std::size_t kHeader = 0x80;
  static constexpr std::size_t kTable = 0x200;

  std::string bytes;
  std::size_t sizeField = 0;     // the size field of the certificate directory entry
  std::size_t lastEntry = 0;     // the position of the last certificate entry

  // PE32 (magic 0x10B) or PE32+ (0x20B); each entry is the body of one
  // certificate entry, padded to 8 bytes. No entries: no certificate table.
  static PeImage Make(bool plus, const std::vector<std::string>& entries) {
    PeImage image;
    std::string& b = image.bytes;
    b.assign(kTable, '\0');
    PutU16(b, 0, 0x5A4D);
    PutU32(b, 0x3C, kHeader);
    PutU32(b, kHeader, 0x4550);
    PutU16(b, kHeader + 24, plus ? 0x20B : 0x10B);
    const std::size_t directory = kHeader + (plus ? 168 : 152);
    image.sizeField = directory + 4;
    for (const std::string& body : entries) {
      image.lastEntry = b.size();
      std::string entry = U32Bytes(static_cast<std::uint32_t>(8 + body.size())) + std::string("\x00\x02\x02\x00", 4) + body;
      entry.resize((entry.size() + 7) / 8 * 8, '\0');
      b += entry;
    }
    if (!entries.empty()) {
      PutU32(b, directory, kTable);
      PutU32(b, directory + 4, static_cast<std::uint32_t>(b.size() - kTable));
    }
    return image;
  }

  // What the portal does: the payload, "ZQ\0\0" and its length close the
  // file, and the last entry and the table grow to hold them.
  void AddBlock(const std::string& payload) { AddBlock(bytes, lastEntry, sizeField, payload); }

  static void AddBlock(std::string& file, std::size_t lastEntry, std::size_t sizeField, const std::string& payload) {
    const std::size_t before = file.size();
    file.append((8 - (before + payload.size() + 8) % 8) % 8, '\0');
    file += payload;
    file += std::string("ZQ\0\0", 4);
    file += U32Bytes(static_cast<std::uint32_t>(payload.size()));
    PutU32(file, lastEntry, static_cast<std::uint32_t>(file.size() - lastEntry));
    PutU32(file, sizeField, GetU32(file, sizeField) + static_cast<std::uint32_t>(file.size() - before));
  }
};

}  // namespace AppTest
