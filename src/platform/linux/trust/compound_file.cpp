#include "platform/linux/trust/compound_file.h"

#include <algorithm>
#include <cstring>

#include "platform/linux/system/little_endian.h"

namespace Platform::Detail {

namespace {

constexpr unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kMaxRegular = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kEntrySize = 128;
constexpr std::size_t kMiniSectorSize = 64;
constexpr std::uint32_t kMiniCutoff = 4096;
constexpr int kMaxTreeDepth = 4096;

const unsigned char* At(std::string_view file, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(file.data()) + offset;
}

}  // namespace

bool CompoundFile::Open(std::string_view file) {
  file_ = file;
  entries_.clear();
  if (file.size() < kHeaderSize || std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) return false;
  const unsigned char* header = At(file, 0);
  const std::uint16_t major = Get16(header + 0x1A);
  const std::uint16_t shift = Get16(header + 0x1E);
  if (Get16(header + 0x1C) != 0xFFFE || Get16(header + 0x20) != 6 || Get32(header + 0x38) != kMiniCutoff) return false;
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
  sectorSize_ = std::size_t{1} << shift;
  if (file.size() < 2 * sectorSize_) return false;
  if (!ReadFat() || !ReadDirectory()) return false;
  const Entry& root = entries_[0];
  if (root.type != kRoot) return false;
  if (root.size > 0 && !ReadChain(root.start, root.size, miniStream_)) return false;
  std::string miniFat;
  const std::uint32_t miniFatStart = Get32(header + 0x3C);
  const std::uint64_t miniFatSize = std::uint64_t{Get32(header + 0x40)} * sectorSize_;
  if (miniFatStart < kMaxRegular && !ReadChain(miniFatStart, miniFatSize, miniFat)) return false;
  miniFat_.resize(miniFat.size() / 4);
  for (std::size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = Get32(At(miniFat, i * 4));
  return true;
}

// Whole sectors after the header's own; a partial last sector is not read.
std::size_t CompoundFile::SectorCount() const { return file_.size() / sectorSize_ - 1; }

bool CompoundFile::ReadFat() {
  const unsigned char* header = At(file_, 0);
  const std::uint32_t fatSectors = Get32(header + 0x2C);
  const std::size_t sectorCount = SectorCount();
  if (fatSectors == 0 || fatSectors > sectorCount) return false;
  std::vector<std::uint32_t>& fatList = fatSectors_;
  fatList.clear();
  difatSectors_.clear();
  for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(Get32(header + 0x4C + i * 4));
  std::uint32_t difat = Get32(header + 0x44);
  for (std::size_t hops = 0; fatList.size() < fatSectors; ++hops) {
    if (difat >= sectorCount || hops > sectorCount) return false;
    difatSectors_.push_back(difat);
    const unsigned char* sector = At(file_, (difat + 1) * sectorSize_);
    const std::size_t perSector = sectorSize_ / 4 - 1;
    for (std::size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i) fatList.push_back(Get32(sector + i * 4));
    difat = Get32(sector + perSector * 4);
  }
  fat_.clear();
  fat_.reserve(fatList.size() * (sectorSize_ / 4));
  for (std::uint32_t sector : fatList) {
    if (sector >= sectorCount) return false;
    const unsigned char* bytes = At(file_, (sector + 1) * sectorSize_);
    for (std::size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(Get32(bytes + i * 4));
  }
  return true;
}

bool CompoundFile::ReadChain(std::uint32_t start, std::uint64_t size, std::string& out) const {
  out.clear();
  const std::size_t sectorCount = SectorCount();
  if (size > file_.size()) return false;
  std::uint32_t sector = start;
  for (std::size_t hops = 0; out.size() < size; ++hops) {
    if (sector >= sectorCount || sector >= fat_.size() || hops > fat_.size()) return false;
    const std::size_t take = std::min<std::uint64_t>(sectorSize_, size - out.size());
    out.append(file_.substr((sector + 1) * sectorSize_, take));
    sector = fat_[sector];
  }
  return true;
}

bool CompoundFile::ReadMiniChain(std::uint32_t start, std::uint32_t size, std::string& out) const {
  out.clear();
  std::uint32_t sector = start;
  for (std::size_t hops = 0; out.size() < size; ++hops) {
    if (sector >= miniFat_.size() || hops > miniFat_.size()) return false;
    const std::size_t offset = std::size_t{sector} * kMiniSectorSize;
    if (offset >= miniStream_.size()) return false;
    const std::size_t take = std::min<std::size_t>({kMiniSectorSize, size - out.size(), miniStream_.size() - offset});
    out.append(miniStream_, offset, take);
    sector = miniFat_[sector];
  }
  return true;
}

bool CompoundFile::ReadStream(const Entry& entry, std::string& out) const {
  if (entry.type != kStream) return false;
  if (entry.size == 0) {
    out.clear();
    return true;
  }
  return entry.size < kMiniCutoff ? ReadMiniChain(entry.start, entry.size, out)
                                  : ReadChain(entry.start, entry.size, out);
}

bool CompoundFile::ReadDirectory() {
  // The directory's length is not stored: follow its chain to the end.
  std::string directory;
  const std::size_t sectorCount = SectorCount();
  std::uint32_t sector = Get32(At(file_, 0x30));
  for (std::size_t hops = 0; sector != kEndOfChain; ++hops) {
    if (sector >= sectorCount || sector >= fat_.size() || hops > fat_.size()) return false;
    directory.append(file_.substr((sector + 1) * sectorSize_, sectorSize_));
    sector = fat_[sector];
  }
  const std::size_t count = directory.size() / kEntrySize;
  if (count == 0) return false;
  entries_.assign(count, Entry{});
  std::vector<Links> links(count);
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned char* raw = At(directory, i * kEntrySize);
    Entry& entry = entries_[i];
    entry.type = raw[0x42];
    const std::uint16_t nameLength = Get16(raw + 0x40);
    if (nameLength > 64 || nameLength % 2 != 0) {
      if (entry.type != 0) return false;
      continue;
    }
    entry.name.assign(reinterpret_cast<const char*>(raw), nameLength);
    std::memcpy(entry.clsid.data(), raw + 0x50, 16);
    std::memcpy(entry.stateBits.data(), raw + 0x60, 4);
    std::memcpy(entry.times.data(), raw + 0x64, 16);
    entry.start = Get32(raw + 0x74);
    entry.size = Get32(raw + 0x78);
    links[i] = {Get32(raw + 0x44), Get32(raw + 0x48), Get32(raw + 0x4C)};
  }
  reachable_.assign(count, false);
  reachable_[0] = true;
  return LinkChildren(0, links[0].child, links, reachable_, 0);
}

// Walks the sibling tree below node, adding each entry to parent's children
// and descending into storages; an entry met twice means a damaged tree.
bool CompoundFile::LinkChildren(std::size_t parent, std::uint32_t node, const std::vector<Links>& links,
                                std::vector<bool>& seen, int depth) {
  if (node == kNoStream) return true;
  if (node >= entries_.size() || seen[node] || depth > kMaxTreeDepth) return false;
  seen[node] = true;
  Entry& entry = entries_[node];
  if (entry.type != kStorage && entry.type != kStream) return false;
  entries_[parent].children.push_back(node);
  if (!LinkChildren(parent, links[node].left, links, seen, depth + 1) ||
      !LinkChildren(parent, links[node].right, links, seen, depth + 1))
    return false;
  return entry.type != kStorage || LinkChildren(node, links[node].child, links, seen, depth + 1);
}

}  // namespace Platform::Detail
