/*
 * Decodes ZIP end records and the central directory from bytes in memory, and judges the entries
 * found there. ParseCentralDirectory walks the records, lets ApplyZip64Extra widen the 32-bit
 * fields that defer, and then marks each name through IsSafeEntryName. EntriesAreDisjoint works on
 * the finished list, since it needs the widened offsets and sizes. No state outlives a call.
 */
#include "files/zip/zip_format.h"

#include "platform/system/ascii_text.h"

#include <algorithm>

namespace Zip {

// Puts the low byte first whatever the host's byte order and the alignment of p: the bytes 50 4B
// give 0x4B50. The caller has to know that the bytes exist, as no length is passed; the wider
// readers build on this one and inherit that.
std::uint16_t ReadU16(const std::uint8_t* p) noexcept {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t ReadU32(const std::uint8_t* p) noexcept {
  return static_cast<std::uint32_t>(ReadU16(p)) | static_cast<std::uint32_t>(ReadU16(p + 2)) << 16;
}

std::uint64_t ReadU64(const std::uint8_t* p) noexcept {
  return static_cast<std::uint64_t>(ReadU32(p)) | static_cast<std::uint64_t>(ReadU32(p + 4)) << 32;
}

// Fields are read from offset 4 on; the signature in the first four bytes is not tested here.
EndRecord ParseEndRecord(const std::uint8_t (&bytes)[kEndRecordSize]) noexcept {
  return EndRecord{ReadU16(bytes + 4),  ReadU16(bytes + 6),  ReadU16(bytes + 8),
                   ReadU16(bytes + 10), ReadU32(bytes + 12), ReadU32(bytes + 16)};
}

Zip64EndRecord ParseZip64EndRecord(const std::uint8_t (&bytes)[kZip64EndRecordSize]) noexcept {
  return Zip64EndRecord{ReadU64(bytes + 24), ReadU64(bytes + 40), ReadU64(bytes + 48)};
}

namespace {

constexpr std::uint16_t kZip64ExtraId = 1;

// Replaces the fields that say kZip64Marker with the values of the ZIP64
// extra record, in the record's fixed order; fields the record does not hold
// keep the marker.
void ApplyZip64Extra(const std::uint8_t* extra, std::size_t length, CentralEntry& entry) {
  std::size_t pos = 0;
  // pos never passes length, so the subtraction cannot wrap. One to three trailing bytes cannot
  // hold a record header and are ignored.
  while (length - pos >= 4) {
    const std::uint16_t id = ReadU16(extra + pos);
    const std::size_t size = ReadU16(extra + pos + 2);
    pos += 4;
    if (size > length - pos) return;
    if (id == kZip64ExtraId) {
      const std::uint8_t* field = extra + pos;
      std::size_t left = size;
      auto take = [&](std::uint64_t& value) {
        // Only a field that defers uses up eight bytes. If compressedSize alone holds the marker,
        // an eight-byte record goes entirely to it and not to uncompressedSize, so the order of
        // the three calls below matters.
        if (value != kZip64Marker || left < 8) return;
        value = ReadU64(field);
        field += 8;
        left -= 8;
      };
      take(entry.uncompressedSize);
      take(entry.compressedSize);
      take(entry.localHeaderOffset);
      return;
    }
    pos += size;
  }
}

}  // namespace

bool ParseCentralDirectory(const std::uint8_t* data, std::size_t size, std::uint32_t count,
                           std::vector<CentralEntry>& entries) {
  entries.clear();
  // Every entry needs its fixed part, so a count beyond that is a lie.
  if (count > size / kCentralEntrySize) return false;
  // The check above bounds this allocation too: a directory of 460 bytes admits at most 10
  // entries.
  entries.reserve(count);
  std::size_t pos = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (size - pos < kCentralEntrySize) return false;
    const std::uint8_t* record = data + pos;
    // On a failure here or below, entries keeps the records parsed so far, so the caller should
    // use the list only after true.
    if (ReadU32(record) != kCentralEntrySignature) return false;
    const std::size_t nameLength = ReadU16(record + 28);
    const std::size_t extraLength = ReadU16(record + 30);
    const std::size_t commentLength = ReadU16(record + 32);
    // At most 46 + 3 * 65,535 = 196,651, so the sum cannot overflow.
    const std::size_t total = kCentralEntrySize + nameLength + extraLength + commentLength;
    if (size - pos < total) return false;

    CentralEntry entry;
    entry.flags = ReadU16(record + 8);
    entry.method = ReadU16(record + 10);
    entry.crc32 = ReadU32(record + 16);
    entry.storedCompressedSize = ReadU32(record + 20);
    entry.storedUncompressedSize = ReadU32(record + 24);
    entry.compressedSize = entry.storedCompressedSize;
    entry.uncompressedSize = entry.storedUncompressedSize;
    entry.localHeaderOffset = ReadU32(record + 42);
    const std::uint8_t* name = record + kCentralEntrySize;
    // The bytes are unsigned, so 0x80 to 0xFF become the units 0x0080 to 0x00FF without sign
    // extension.
    entry.name.assign(name, name + nameLength);
    ApplyZip64Extra(name + nameLength, extraLength, entry);
    // Must follow ApplyZip64Extra, which may have replaced the markers tested here.
    entry.sizesDeferred =
        entry.compressedSize == kZip64Marker || entry.uncompressedSize == kZip64Marker;
    entry.safeName = IsSafeEntryName(entry.name);
    entries.push_back(std::move(entry));
    pos += total;
  }
  return true;
}

bool EntriesAreDisjoint(const std::vector<CentralEntry>& entries, std::uint64_t end) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
  spans.reserve(entries.size());
  for (const CentralEntry& entry : entries) {
    const std::uint64_t begin = entry.localHeaderOffset;
    // Sizes still deferred to the local header are checked when the entry opens.
    const std::uint64_t data = entry.sizesDeferred ? 0 : entry.compressedSize;
    // Subtracting step by step avoids the overflow that begin + kLocalHeaderSize + data could have
    // with 64-bit values from the archive. With end 100 and begin 60, 40 bytes are left and data
    // may take 10.
    if (begin > end || end - begin < kLocalHeaderSize || end - begin - kLocalHeaderSize < data) {
      return false;
    }
    spans.emplace_back(begin, begin + kLocalHeaderSize + data);
  }
  std::sort(spans.begin(), spans.end());
  for (std::size_t i = 1; i < spans.size(); ++i) {
    // Every span is at least 30 bytes long, so after sorting by start any overlap shows between
    // neighbours. Spans that merely touch are accepted.
    if (spans[i].first < spans[i - 1].second) return false;
  }
  return true;
}

bool IsSafeEntryName(const std::wstring& name) {
  if (name.empty() || name.front() == L'/' || name.front() == L'\\') return false;
  std::size_t start = 0;
  // Only a whole element counts: "a/../b" is refused, "a..b" is not. The <= also admits the empty
  // element after a trailing separator.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of(L"/\\", start);
    if (end == std::wstring::npos) end = name.size();
    const std::wstring_view element(name.data() + start, end - start);
    if (element == L"..") return false;
    start = end + 1;
  }
  // A ":" makes a drive path or names an alternate stream.
  return name.find_first_of(std::wstring_view(L":\0", 2)) == std::wstring::npos;
}

bool EntryNameMatches(const std::wstring& entryName, const std::wstring& wanted) noexcept {
  if (entryName.size() != wanted.size()) return false;
  auto fold = [](wchar_t c) { return c == L'\\' ? L'/' : Platform::LowerAscii(c); };
  for (std::size_t i = 0; i < entryName.size(); ++i) {
    if (fold(entryName[i]) != fold(wanted[i])) return false;
  }
  return true;
}

}  // namespace Zip
