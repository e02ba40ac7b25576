#pragma once

// The records of a ZIP archive as the reader uses them, and the parsing of
// the central directory. Everything here works on bytes already in memory and
// checks every length against the bytes it has.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zip {

inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
inline constexpr std::uint32_t kCentralEntrySignature = 0x02014B50;
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;

inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;
inline constexpr std::size_t kCentralEntrySize = 46;
inline constexpr std::size_t kLocalHeaderSize = 30;

// A 32-bit field of this value defers to the ZIP64 extra record.
inline constexpr std::uint32_t kZip64Marker = 0xFFFFFFFF;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
// General-purpose flag: sizes and CRC follow the data in a descriptor.
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;

std::uint16_t ReadU16(const std::uint8_t* p) noexcept;
std::uint32_t ReadU32(const std::uint8_t* p) noexcept;
std::uint64_t ReadU64(const std::uint8_t* p) noexcept;

struct EndRecord {
  std::uint16_t diskNumber;
  std::uint16_t centralDirectoryDisk;
  std::uint16_t entriesOnDisk;
  std::uint16_t totalEntries;
  std::uint32_t centralDirectorySize;
  std::uint32_t centralDirectoryOffset;
};
EndRecord ParseEndRecord(const std::uint8_t (&bytes)[kEndRecordSize]) noexcept;

struct Zip64EndRecord {
  std::uint64_t entriesOnDisk;
  std::uint64_t centralDirectorySize;
  std::uint64_t centralDirectoryOffset;
};
Zip64EndRecord ParseZip64EndRecord(const std::uint8_t (&bytes)[kZip64EndRecordSize]) noexcept;

// One central-directory entry, sizes and offset already taken from its ZIP64
// extra record where the 32-bit fields defer to it.
struct CentralEntry {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  // Relative to the start of the archive.
  std::uint64_t localHeaderOffset = 0;
  // The 32-bit size fields as stored, which the local header repeats.
  std::uint32_t storedCompressedSize = 0;
  std::uint32_t storedUncompressedSize = 0;
  // Whether a size field still says kZip64Marker (no central ZIP64 value);
  // the local header's ZIP64 record then gives the sizes.
  bool sizesDeferred = false;
  // The stored name, one UTF-16 unit per byte.
  std::wstring name;
  // False for names that would leave an extraction folder: absolute, drive
  // or stream paths, ".." elements, empty names and names with NUL.
  bool safeName = false;
};

// Walks `count` entries of the central directory. False when an entry does not
// begin with its signature or runs past `size` (the directory is damaged).
bool ParseCentralDirectory(const std::uint8_t* data, std::size_t size, std::uint32_t count,
                           std::vector<CentralEntry>& entries);

// False when the footprints of the entries (local header and compressed data)
// overlap or reach past `end`, the archive-relative start of the central
// directory: such archives pack many entries onto the same bytes.
bool EntriesAreDisjoint(const std::vector<CentralEntry>& entries, std::uint64_t end);

// Whether an entry name may be used as a relative path below an extraction
// folder ("/" and "\" both separate elements).
bool IsSafeEntryName(const std::wstring& name);

// Whether an entry name equals a looked-up name: ASCII letters without regard
// to case, "\" the same as "/", nothing else folded.
bool EntryNameMatches(const std::wstring& entryName, const std::wstring& wanted) noexcept;

// The most a deflate stream can expand its input, with room for the stream's
// end; larger announced sizes are not believed.
inline constexpr std::uint64_t kMaxDeflateRatio = 1032;

}  // namespace Zip
