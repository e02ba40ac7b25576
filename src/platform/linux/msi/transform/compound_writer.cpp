/*
 * Lays out a tree of storages and streams as a version 3 compound file in one string. The tree is
 * first flattened into directory entries, whose siblings are linked as search trees. Small streams
 * are then packed into the mini stream, all sector counts are worked out, and chains are given out
 * in a fixed order: mini stream, large streams, mini FAT, directory, FAT. Only then are the bytes
 * written, at the places those chains name, so the order of allocation and the order of writing
 * must stay in step.
 */
#include "platform/linux/msi/transform/compound_writer.h"

#include <algorithm>
#include <cstddef>

namespace Platform::MsiInternal {

namespace {

constexpr std::uint32_t kSectorSize = 512;
constexpr std::uint32_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr std::uint32_t kHeaderFatSlots = 109;
// Reserved FAT values, which lie far above the sector numbers this writer can give out.
constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
// The same bits as kFree, but used for the links between directory entries and not in a FAT.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;
constexpr std::size_t kEntrySize = 128;

// Low byte first, as the format demands: 0x1234 is stored as 34 12. The string must already reach
// past the place written.
void PutCompoundU16(std::string& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void PutCompoundU32(std::string& out, std::size_t at, std::uint32_t value) {
  PutCompoundU16(out, at, value & 0xFFFF);
  PutCompoundU16(out, at + 2, value >> 16);
}

// Rounds up: 65 bytes in units of 64 give (65 + 63) / 64 = 2, and no bytes give 0.
std::uint32_t CompoundUnitsFor(std::size_t bytes, std::uint32_t unit) {
  return static_cast<std::uint32_t>((bytes + unit - 1) / unit);
}

// Appends a chain of count consecutive units starting at first to a FAT.
void ChainUnits(std::vector<std::uint32_t>& fat, std::uint32_t first, std::uint32_t count) {
  // With first 3 and count 3, slot 3 holds 4, slot 4 holds 5 and slot 5 ends the chain. The FAT
  // must already have these slots; a count of zero writes nothing.
  for (std::uint32_t i = 0; i < count; ++i) fat[first + i] = i + 1 < count ? first + i + 1 : kEndOfChain;
}

// Directory order of siblings: shorter names first, then by upper-cased units.
bool SiblingBefore(const std::u16string& a, const std::u16string& b) {
  // Length decides before any letter, so "B" comes before "AA". Readers search the tree by this
  // order and would miss entries linked by another. Only a to z are folded.
  if (a.size() != b.size()) return a.size() < b.size();
  auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  }
  return false;
}

// A directory entry before it has its bytes. Types are 1 for a storage, 2 for a stream and 5 for
// the root. The content pointer is null for all but streams and points into the caller's tree,
// which must stay unchanged until the file is built.
struct CompoundDirEntry {
  std::u16string name;
  std::uint8_t type = 2;
  std::uint32_t left = kNoEntry, right = kNoEntry, child = kNoEntry;
  std::uint32_t start = kEndOfChain;
  std::uint32_t size = 0;
  ClassId clsid{};
  const std::string* bytes = nullptr;  // a stream's content
};

// Links sorted[lo, hi) as a balanced tree (all black) and answers its root.
std::uint32_t LinkSiblingTree(std::vector<CompoundDirEntry>& entries, const std::vector<std::uint32_t>& sorted, std::size_t lo,
                           std::size_t hi) {
  if (lo >= hi) return kNoEntry;
  // With three siblings the middle is index 1, leaving one on each side; an empty range ends the
  // recursion with no link. The vector does not grow here, so the reference stays valid across the
  // nested calls.
  const std::size_t middle = lo + (hi - lo) / 2;
  CompoundDirEntry& node = entries[sorted[middle]];
  node.left = LinkSiblingTree(entries, sorted, lo, middle);
  node.right = LinkSiblingTree(entries, sorted, middle + 1, hi);
  return sorted[middle];
}

// The name field has 64 bytes: 31 units of two bytes and a terminator.
bool ValidEntryName(const std::u16string& name) { return !name.empty() && name.size() <= 31; }

// Adds the children of storage below the entry at parent, then links them.
bool AddStorageEntries(const CompoundStorage& storage, std::uint32_t parent, std::vector<CompoundDirEntry>& entries) {
  // Indices and not pointers, because entries grows during the recursion and may move.
  std::vector<std::uint32_t> children;
  for (const CompoundStream& stream : storage.streams) {
    if (!ValidEntryName(stream.name)) return false;
    CompoundDirEntry entry;
    entry.name = stream.name;
    entry.size = static_cast<std::uint32_t>(stream.bytes.size());
    entry.bytes = &stream.bytes;
    children.push_back(static_cast<std::uint32_t>(entries.size()));
    entries.push_back(std::move(entry));
  }
  for (const CompoundStorage& sub : storage.storages) {
    if (!ValidEntryName(sub.name)) return false;
    CompoundDirEntry entry;
    entry.name = sub.name;
    entry.type = 1;
    entry.clsid = sub.clsid;
    const auto index = static_cast<std::uint32_t>(entries.size());
    children.push_back(index);
    entries.push_back(std::move(entry));
    // Everything below sub is appended before its next sibling, so sibling indices need not be
    // consecutive.
    if (!AddStorageEntries(sub, index, entries)) return false;
  }
  std::sort(children.begin(), children.end(),
            [&](std::uint32_t a, std::uint32_t b) { return SiblingBefore(entries[a].name, entries[b].name); });
  for (std::size_t i = 1; i < children.size(); ++i) {
    // After sorting, equal names are neighbours, and neither comes before the other. Names that
    // differ only in the case of a to z count as equal too.
    if (!SiblingBefore(entries[children[i - 1]].name, entries[children[i]].name)) return false;  // a duplicate name
  }
  entries[parent].child = LinkSiblingTree(entries, children, 0, children.size());
  return true;
}

}  // namespace

bool BuildCompoundFile(const std::vector<CompoundStream>& streams, const ClassId& rootClass, std::string& file) {
  CompoundStorage root;
  root.clsid = rootClass;
  root.streams = streams;
  return BuildCompoundFile(root, file);
}

bool BuildCompoundFile(const CompoundStorage& root, std::string& file) {
  // The root has to be entry 0, where readers expect it.
  std::vector<CompoundDirEntry> entries(1);
  entries[0].name = u"Root Entry";
  entries[0].type = 5;
  entries[0].clsid = root.clsid;
  if (!AddStorageEntries(root, 0, entries)) return false;

  // The mini stream first, then the large streams, in sector order.
  std::string mini;
  std::vector<std::uint32_t> miniFat;
  std::vector<std::uint32_t> large;
  for (std::uint32_t i = 1; i < entries.size(); ++i) {
    CompoundDirEntry& entry = entries[i];
    if (entry.bytes == nullptr) continue;
    // A stream of 4095 bytes goes into the mini stream, one of 4096 gets sectors of its own.
    // Readers choose by the same limit, so the size alone must decide. An empty stream gets no
    // chain.
    if (entry.bytes->size() >= kMiniCutoff) {
      large.push_back(i);
    } else if (!entry.bytes->empty()) {
      const auto first = static_cast<std::uint32_t>(miniFat.size());
      const std::uint32_t count = CompoundUnitsFor(entry.bytes->size(), kMiniSectorSize);
      miniFat.resize(miniFat.size() + count);
      ChainUnits(miniFat, first, count);
      entry.start = first;
      mini += *entry.bytes;
      // Pads to whole mini sectors: 100 bytes take two and fill 128, so the next stream starts
      // exactly where its number says.
      mini.resize(std::size_t{first + count} * kMiniSectorSize, '\0');
    }
  }

  const std::uint32_t miniSectors = CompoundUnitsFor(mini.size(), kSectorSize);
  std::uint32_t dataSectors = miniSectors;
  for (std::uint32_t index : large) dataSectors += CompoundUnitsFor(entries[index].bytes->size(), kSectorSize);
  const std::uint32_t miniFatSectors = CompoundUnitsFor(miniFat.size() * 4, kSectorSize);
  const std::uint32_t directorySectors = CompoundUnitsFor(entries.size() * kEntrySize, kSectorSize);
  const std::uint32_t fixedSectors = dataSectors + miniFatSectors + directorySectors;
  // The FAT must also describe its own sectors, so its size is raised until it fits. One sector
  // has 128 slots: 127 other sectors fit with one FAT sector, but 128 need two, as 128 < 129.
  std::uint32_t fatSectors = 1;
  while (fatSectors * (kSectorSize / 4) < fixedSectors + fatSectors) ++fatSectors;
  // FAT sectors are listed in the header alone, which limits a file to 109 * 128 = 13952 sectors,
  // about 6.8 MiB.
  if (fatSectors > kHeaderFatSlots) return false;
  const std::uint32_t totalSectors = fixedSectors + fatSectors;

  std::vector<std::uint32_t> fat(std::size_t{fatSectors} * (kSectorSize / 4), kFree);
  std::uint32_t next = 0;
  // The mini stream belongs to the root entry. With no small streams the root keeps an ended chain
  // and size 0.
  if (miniSectors > 0) {
    ChainUnits(fat, next, miniSectors);
    entries[0].start = next;
    entries[0].size = static_cast<std::uint32_t>(mini.size());
    next += miniSectors;
  }
  for (std::uint32_t index : large) {
    const std::uint32_t count = CompoundUnitsFor(entries[index].bytes->size(), kSectorSize);
    ChainUnits(fat, next, count);
    entries[index].start = next;
    next += count;
  }
  // Taken before next moves on. Without small streams there is no mini FAT and the header says so
  // with an end mark.
  const std::uint32_t miniFatStart = miniFatSectors > 0 ? next : kEndOfChain;
  ChainUnits(fat, next, miniFatSectors);
  next += miniFatSectors;
  const std::uint32_t directoryStart = next;
  ChainUnits(fat, next, directorySectors);
  next += directorySectors;
  const std::uint32_t fatStart = next;
  // FAT sectors form no chain; each is only marked as taken, and readers find them through the
  // header.
  for (std::uint32_t i = 0; i < fatSectors; ++i) fat[fatStart + i] = kFatSector;

  // One sector more for the header. The zero fill also supplies name terminators, padding and the
  // fields not set below.
  file.assign(std::size_t{totalSectors + 1} * kSectorSize, '\0');
  static const unsigned char kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::copy(std::begin(kSignature), std::end(kSignature), file.begin());
  // Minor version, major version 3, byte order mark, then the sector sizes as powers of two: 9 for
  // 512 and 6 for 64. The last two must change together with kSectorSize and kMiniSectorSize.
  PutCompoundU16(file, 24, 0x003E);
  PutCompoundU16(file, 26, 0x0003);
  PutCompoundU16(file, 28, 0xFFFE);
  PutCompoundU16(file, 30, 9);
  PutCompoundU16(file, 32, 6);
  PutCompoundU32(file, 44, fatSectors);
  PutCompoundU32(file, 48, directoryStart);
  PutCompoundU32(file, 56, kMiniCutoff);
  PutCompoundU32(file, 60, miniFatStart);
  PutCompoundU32(file, 64, miniFatSectors);
  // There is no further list of FAT sectors beyond the header's slots.
  PutCompoundU32(file, 68, kEndOfChain);
  for (std::uint32_t i = 0; i < kHeaderFatSlots; ++i) PutCompoundU32(file, 76 + i * 4, i < fatSectors ? fatStart + i : kFree);

  // Sector 0 comes after the header, so sector 2 starts at 3 * 512 = 1536.
  auto sectorAt = [](std::uint32_t sector) { return std::size_t{sector + 1} * kSectorSize; };
  // The mini stream was chained first, so it starts at sector 0.
  std::copy(mini.begin(), mini.end(), file.begin() + static_cast<std::ptrdiff_t>(sectorAt(0)));
  for (std::uint32_t index : large) {
    const std::string& bytes = *entries[index].bytes;
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(sectorAt(entries[index].start)));
  }
  // Runs over the whole sectors and marks the slots past the last entry as free. With no mini FAT
  // it does not run, so the end mark is not used as a sector.
  for (std::size_t i = 0; i < miniFatSectors * (kSectorSize / 4); ++i) {
    PutCompoundU32(file, sectorAt(miniFatStart) + i * 4, i < miniFat.size() ? miniFat[i] : kFree);
  }
  for (std::size_t i = 0; i < directorySectors * (kSectorSize / kEntrySize); ++i) {
    const std::size_t at = sectorAt(directoryStart) + i * kEntrySize;
    // Zero would be a link to the root, so the links of an unused slot must be set explicitly.
    if (i >= entries.size()) {  // unused slots
      PutCompoundU32(file, at + 68, kNoEntry);
      PutCompoundU32(file, at + 72, kNoEntry);
      PutCompoundU32(file, at + 76, kNoEntry);
      continue;
    }
    const CompoundDirEntry& entry = entries[i];
    for (std::size_t c = 0; c < entry.name.size(); ++c) PutCompoundU16(file, at + c * 2, entry.name[c]);
    // The length is in bytes and counts the terminator: the 10 units of "Root Entry" give 22.
    PutCompoundU16(file, at + 64, static_cast<std::uint32_t>((entry.name.size() + 1) * 2));
    file[at + 66] = static_cast<char>(entry.type);
    file[at + 67] = 1;  // black
    PutCompoundU32(file, at + 68, entry.left);
    PutCompoundU32(file, at + 72, entry.right);
    PutCompoundU32(file, at + 76, entry.child);
    if (entry.type != 2) std::copy(entry.clsid.begin(), entry.clsid.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 80));
    // Storages have no content of their own; the root's is the mini stream.
    const bool noContent = entry.type == 1 || (entry.type == 2 && entry.size == 0);
    PutCompoundU32(file, at + 116, noContent ? (entry.type == 1 ? 0 : kEndOfChain) : entry.start);
    PutCompoundU32(file, at + 120, entry.type == 1 ? 0 : entry.size);
  }
  // The FAT fills its sectors exactly, with the slots beyond the last sector still marked free.
  for (std::size_t i = 0; i < fat.size(); ++i) PutCompoundU32(file, sectorAt(fatStart) + i * 4, fat[i]);
  return true;
}

}  // namespace Platform::MsiInternal
