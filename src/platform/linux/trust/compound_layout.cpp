// The tightness of a compound file. The Authenticode digest of a package
// covers only its streams' contents, so bytes a writer leaves unused (the
// slack after a stream's end, free sectors, unused directory entries,
// entries no tree reaches, header fields) could change without changing
// it. A tight file has nothing there but what the format prescribes:
// zeros, the free and end-of-chain marks, and each sector and mini sector
// in exactly one chain of exactly its stream's length.

#include <algorithm>
#include <functional>

#include "platform/linux/system/little_endian.h"
#include "platform/linux/trust/compound_file.h"

namespace Platform::Detail {

namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatMark = 0xFFFFFFFD;
constexpr std::uint32_t kDifatMark = 0xFFFFFFFC;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniCutoff = 4096;
// "Root Entry" as stored: UTF-16LE with the terminator.
const std::string kRootName("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0\0\0", 22);

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; });
}

const unsigned char* Bytes(std::string_view bytes, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

// Units of a table (sectors or mini sectors), each claimed by one chain at most.
class Claims {
 public:
  Claims(const std::vector<std::uint32_t>& table, std::size_t units) : table_(table), used_(units, false) {}

  bool Claim(std::uint32_t unit) {
    if (unit >= used_.size() || unit >= table_.size() || used_[unit]) return false;
    used_[unit] = true;
    return true;
  }
  // Claims the chain from start to its end mark; `length` units exactly
  // unless length is npos.
  bool ClaimChain(std::uint32_t start, std::size_t length, std::vector<std::uint32_t>& units) {
    units.clear();
    for (std::uint32_t unit = start; unit != kEndOfChain; unit = table_[unit]) {
      if (!Claim(unit)) return false;
      units.push_back(unit);
    }
    return length == std::string::npos || units.size() == length;
  }
  bool Used(std::size_t unit) const { return used_[unit]; }
  std::size_t Count() const { return used_.size(); }

 private:
  const std::vector<std::uint32_t>& table_;
  std::vector<bool> used_;
};

std::size_t UnitsFor(std::uint64_t size, std::size_t unit) { return static_cast<std::size_t>((size + unit - 1) / unit); }

// Names order as the format orders siblings: the shorter first, then unit
// by unit ignoring ASCII case.
bool NameLess(const std::string& left, const std::string& right) {
  if (left.size() != right.size()) return left.size() < right.size();
  for (std::size_t i = 0; i + 1 < left.size(); i += 2) {
    auto unit = [](const std::string& name, std::size_t at) {
      std::uint16_t u = Get16(reinterpret_cast<const unsigned char*>(name.data()) + at);
      return u >= 'a' && u <= 'z' ? static_cast<std::uint16_t>(u - 32) : u;
    };
    if (unit(left, i) != unit(right, i)) return unit(left, i) < unit(right, i);
  }
  return false;
}

}  // namespace

bool CompoundFile::IsTight(bool metadataSigned) const {
  const unsigned char* header = Bytes(file_, 0);
  if (file_.size() % sectorSize_ != 0) return false;
  // Header: zero class id and reserved fields, the usual minor version, no
  // transaction, only the DIFAT entries in use, and a version 4 header's
  // padding zero.
  if (!AllZero(file_.substr(8, 16)) || Get16(header + 0x18) != 0x3E || !AllZero(file_.substr(0x22, 6)) ||
      Get32(header + 0x34) != 0)
    return false;
  if (sectorSize_ == 512 && Get32(header + 0x28) != 0) return false;
  if (!AllZero(file_.substr(512, sectorSize_ - 512))) return false;
  for (std::size_t i = std::min<std::size_t>(fatSectors_.size(), 109); i < 109; ++i) {
    if (Get32(header + 0x4C + i * 4) != kFree) return false;
  }
  if (Get32(header + 0x48) != difatSectors_.size()) return false;
  if (difatSectors_.empty() && Get32(header + 0x44) != kEndOfChain) return false;

  const std::size_t sectors = SectorCount();
  if (fat_.size() < sectors) return false;
  Claims claims(fat_, sectors);
  for (std::uint32_t sector : fatSectors_) {
    if (!claims.Claim(sector) || fat_[sector] != kFatMark) return false;
  }
  // DIFAT sectors: the FAT sectors' numbers beyond the header's, then free
  // marks, the last one ending the chain.
  const std::size_t perDifat = sectorSize_ / 4 - 1;
  for (std::size_t d = 0; d < difatSectors_.size(); ++d) {
    const std::uint32_t sector = difatSectors_[d];
    if (!claims.Claim(sector) || fat_[sector] != kDifatMark) return false;
    const unsigned char* bytes = Bytes(file_, (sector + 1) * sectorSize_);
    for (std::size_t i = 0; i < perDifat; ++i) {
      const std::size_t index = 109 + d * perDifat + i;
      if (index >= fatSectors_.size() && Get32(bytes + i * 4) != kFree) return false;
    }
    if (d + 1 == difatSectors_.size() && Get32(bytes + perDifat * 4) != kEndOfChain) return false;
  }

  std::vector<std::uint32_t> chain;
  // A stream's sectors end in zeros after its last byte.
  auto regularSlackIsZero = [&](std::uint64_t size) {
    if (chain.empty()) return true;
    const std::size_t used = static_cast<std::size_t>(size - (chain.size() - 1) * sectorSize_);
    return AllZero(file_.substr((chain.back() + 1) * sectorSize_ + used, sectorSize_ - used));
  };

  std::vector<std::uint32_t> directorySectors;
  if (!claims.ClaimChain(Get32(header + 0x30), std::string::npos, directorySectors)) return false;
  const std::uint32_t miniFatCount = Get32(header + 0x40);
  if (!claims.ClaimChain(Get32(header + 0x3C), miniFatCount, chain)) return false;

  const Entry& root = entries_[0];
  if (root.size % kMiniSectorSize != 0) return false;
  if (!claims.ClaimChain(root.size == 0 ? kEndOfChain : root.start, UnitsFor(root.size, sectorSize_), chain) ||
      !regularSlackIsZero(root.size) || (root.size == 0 && root.start != kEndOfChain))
    return false;

  // Every mini sector of the mini stream has its entry in the mini FAT.
  if (miniFat_.size() < root.size / kMiniSectorSize) return false;
  Claims miniClaims(miniFat_, root.size / kMiniSectorSize);
  std::vector<std::uint32_t> miniChain;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    if (entry.type != kStream) continue;
    if (entry.size == 0) {
      if (entry.start != kEndOfChain && entry.start != 0) return false;
    } else if (entry.size < kMiniCutoff) {
      if (!miniClaims.ClaimChain(entry.start, UnitsFor(entry.size, kMiniSectorSize), miniChain)) return false;
      const std::size_t used = entry.size - (miniChain.size() - 1) * kMiniSectorSize;
      if (!AllZero(std::string_view(miniStream_).substr(miniChain.back() * kMiniSectorSize + used,
                                                        kMiniSectorSize - used)))
        return false;
    } else if (!claims.ClaimChain(entry.start, UnitsFor(entry.size, sectorSize_), chain) ||
               !regularSlackIsZero(entry.size)) {
      return false;
    }
  }
  for (std::size_t unit = 0; unit < miniClaims.Count(); ++unit) {
    if (miniClaims.Used(unit)) continue;
    if (miniFat_[unit] != kFree ||
        !AllZero(std::string_view(miniStream_).substr(unit * kMiniSectorSize, kMiniSectorSize)))
      return false;
  }
  // Past the mini stream's end osslsigncode leaves an end mark now and then.
  for (std::size_t unit = miniClaims.Count(); unit < miniFat_.size(); ++unit) {
    if (miniFat_[unit] != kFree && miniFat_[unit] != kEndOfChain) return false;
  }
  for (std::size_t sector = 0; sector < fat_.size(); ++sector) {
    if (sector < sectors && claims.Used(sector)) continue;
    if (fat_[sector] != kFree) return false;
    if (sector < sectors && !AllZero(file_.substr((sector + 1) * sectorSize_, sectorSize_))) return false;
  }

  // Directory entries: unused ones empty, used ones reachable with nothing
  // after their names, streams without class id, state, times or child.
  const std::size_t count = entries_.size();
  std::vector<std::uint32_t> left(count, kFree), right(count, kFree), child(count, kFree);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t offset = i * kEntrySize;
    const unsigned char* raw =
        Bytes(file_, (directorySectors[offset / sectorSize_] + 1) * sectorSize_ + offset % sectorSize_);
    const std::string_view bytes(reinterpret_cast<const char*>(raw), kEntrySize);
    const Entry& entry = entries_[i];
    if (entry.type == 0) {
      if (!AllZero(bytes.substr(0, 0x44)) || Get32(raw + 0x44) != kFree || Get32(raw + 0x48) != kFree ||
          Get32(raw + 0x4C) != kFree || !AllZero(bytes.substr(0x50)))
        return false;
      continue;
    }
    if (!reachable_[i] || entry.name.size() < 2 || Get16(raw + entry.name.size() - 2) != 0 ||
        !AllZero(bytes.substr(entry.name.size(), 64 - entry.name.size())) || raw[0x43] > 1)
      return false;
    if (sectorSize_ == 512 && Get32(raw + 0x7C) != 0) return false;
    if (entry.type == kStream && (Get32(raw + 0x4C) != kFree || !AllZero(bytes.substr(0x50, 0x24)))) return false;
    if (entry.type == kStorage && (entry.start != 0 || entry.size != 0)) return false;
    // The root is named as the format says, has no siblings and no times;
    // a storage's state and times count only where the metadata is signed.
    if (entry.type == kRoot && (entry.name != kRootName || Get32(raw + 0x44) != kFree ||
                                Get32(raw + 0x48) != kFree || !AllZero(bytes.substr(0x64, 16))))
      return false;
    if (entry.type != kStream && !metadataSigned && !AllZero(bytes.substr(0x60, 0x14))) return false;
    left[i] = Get32(raw + 0x44);
    right[i] = Get32(raw + 0x48);
    if (entry.type != kStream) child[i] = Get32(raw + 0x4C);
  }

  // Siblings lie in name order, so a changed name rarely keeps its place.
  // Open checked the links: each in range and met once.
  std::vector<std::size_t> ordered;
  std::function<void(std::uint32_t)> walk = [&](std::uint32_t node) {
    if (node == kFree) return;
    walk(left[node]);
    ordered.push_back(node);
    walk(right[node]);
  };
  for (std::size_t parent = 0; parent < count; ++parent) {
    if (entries_[parent].type != kStorage && entries_[parent].type != kRoot) continue;
    ordered.clear();
    walk(child[parent]);
    for (std::size_t i = 1; i < ordered.size(); ++i) {
      if (!NameLess(entries_[ordered[i - 1]].name, entries_[ordered[i]].name)) return false;
    }
  }
  return true;
}

}  // namespace Platform::Detail
