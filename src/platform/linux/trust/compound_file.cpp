/*
 * Reads a compound file: Open checks the header and loads the sector table, the directory tree and
 * the mini stream's tables, and the stream methods then turn an entry into ranges of the file.
 * Open must have succeeded first, and its source must outlive this object, which keeps a pointer
 * to it. ReadStream and DigestStream share StreamRanges, which picks the regular or the mini chain
 * by size. Chain walks count their hops, so a chain that loops ends in failure.
 */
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

const unsigned char* At(const std::string& bytes, std::size_t offset) {
  return reinterpret_cast<const unsigned char*>(bytes.data()) + offset;
}

// Joins adjacent ranges, up to a digest chunk, before passing them on.
class RangeJoiner {
 public:
  // Keeps a reference, so the visitor must outlive the joiner.
  explicit RangeJoiner(const CompoundFile::RangeVisitor& visit) : visit_(visit) {}
  bool Add(std::uint64_t offset, std::size_t size) {
    // Ranges of 512 bytes at 1024 and 1536 become one of 1024 bytes at 1024. A gap, or a sum above
    // kDigestChunk, first sends the pending range to the visitor.
    if (size_ > 0 && offset == offset_ + size_ && size_ + size <= kDigestChunk) {
      size_ += size;
      return true;
    }
    if (!Flush()) return false;
    offset_ = offset;
    size_ = size;
    return true;
  }
  // The last range stays pending until this is called, so a walk must end with it. With nothing
  // pending it succeeds without a visit.
  bool Flush() {
    const std::size_t size = size_;
    size_ = 0;
    return size == 0 || visit_(offset_, size);
  }

 private:
  const CompoundFile::RangeVisitor& visit_;
  std::uint64_t offset_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

bool CompoundFile::Open(const ByteSource& file) {
  file_ = &file;
  entries_.clear();
  miniStreamSectors_.clear();
  miniStreamSize_ = 0;
  std::string header;
  if (file.Size() < kHeaderSize || !file.Read(0, kHeaderSize, header) ||
      std::memcmp(header.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const unsigned char* h = At(header, 0);
  const std::uint16_t major = Get16(h + 0x1A);
  const std::uint16_t shift = Get16(h + 0x1E);
  if (Get16(h + 0x1C) != 0xFFFE || Get16(h + 0x20) != 6 || Get32(h + 0x38) != kMiniCutoff) return false;
  // Only two pairs are accepted: version 3 with 512-byte sectors and version 4 with 4096-byte
  // sectors.
  if (!((major == 3 && shift == 9) || (major == 4 && shift == 12))) return false;
  sectorSize_ = std::size_t{1} << shift;
  // Room for the header's sector and one more keeps the subtraction in SectorCount from going
  // below zero.
  if (file.Size() < 2 * sectorSize_) return false;
  // The sector table comes first, because the directory's chain is followed through it.
  if (!ReadFat(header) || !ReadDirectory(header)) return false;
  // ReadDirectory fails on an empty directory, so entry 0 exists.
  const Entry& root = entries_[0];
  if (root.type != kRoot) return false;
  if (root.size > 0) {
    // The mini stream is read through its sectors when asked for.
    std::vector<std::uint32_t> sectors;
    // Ranges arrive joined, so each is split into sectors again and its offsets turned back into
    // sector numbers. With 512-byte sectors, a range of 1024 bytes at 1536 gives 1536 / 512 - 1 =
    // 2, then 3. A short last piece still counts as a sector.
    const bool chained = ChainRanges(root.start, root.size, [&](std::uint64_t offset, std::size_t size) {
      for (std::size_t done = 0; done < size; done += sectorSize_)
        sectors.push_back(static_cast<std::uint32_t>((offset + done) / sectorSize_ - 1));
      return true;
    });
    if (!chained) return false;
    miniStreamSectors_ = std::move(sectors);
    miniStreamSize_ = root.size;
  }
  std::string miniFat;
  const std::uint32_t miniFatStart = Get32(h + 0x3C);
  // Widened before multiplying, since the product can exceed 32 bits.
  const std::uint64_t miniFatSize = std::uint64_t{Get32(h + 0x40)} * sectorSize_;
  // Without a regular start sector the table stays empty, and MiniChainRanges then fails for a
  // stream that is not empty.
  if (miniFatStart < kMaxRegular) {
    const bool read = ChainRanges(miniFatStart, miniFatSize, [&](std::uint64_t offset, std::size_t size) {
      std::string part;
      if (!file.Read(offset, size, part)) return false;
      miniFat.append(part);
      return true;
    });
    if (!read) return false;
  }
  miniFat_.resize(miniFat.size() / 4);
  for (std::size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = Get32(At(miniFat, i * 4));
  return true;
}

// Whole sectors after the header's own; a partial last sector is not read.
std::size_t CompoundFile::SectorCount() const { return file_->Size() / sectorSize_ - 1; }

// Gathers the numbers of the sectors holding the table, up to 109 from the header and the rest
// from a chain of further list sectors, then loads those sectors in that order. Afterwards fat_[n]
// is the sector that follows sector n.
bool CompoundFile::ReadFat(const std::string& header) {
  const unsigned char* h = At(header, 0);
  const std::uint32_t fatSectors = Get32(h + 0x2C);
  const std::size_t sectorCount = SectorCount();
  // Bounding the count by the file's own sectors also bounds the memory reserved below.
  if (fatSectors == 0 || fatSectors > sectorCount) return false;
  std::vector<std::uint32_t> fatList;
  for (std::size_t i = 0; i < 109 && fatList.size() < fatSectors; ++i) fatList.push_back(Get32(h + 0x4C + i * 4));
  std::uint32_t difat = Get32(h + 0x44);
  std::string sector;
  for (std::size_t hops = 0; fatList.size() < fatSectors; ++hops) {
    if (difat >= sectorCount || hops > sectorCount || !file_->Read(SectorOffset(difat), sectorSize_, sector))
      return false;
    // The last word of a list sector links to the next one, so 512 bytes hold 127 numbers and the
    // link.
    const std::size_t perSector = sectorSize_ / 4 - 1;
    for (std::size_t i = 0; i < perSector && fatList.size() < fatSectors; ++i)
      fatList.push_back(Get32(At(sector, i * 4)));
    difat = Get32(At(sector, perSector * 4));
  }
  fat_.clear();
  fat_.reserve(fatList.size() * (sectorSize_ / 4));
  for (std::uint32_t fatSector : fatList) {
    if (fatSector >= sectorCount || !file_->Read(SectorOffset(fatSector), sectorSize_, sector)) return false;
    for (std::size_t i = 0; i < sectorSize_ / 4; ++i) fat_.push_back(Get32(At(sector, i * 4)));
  }
  return true;
}

// Visits the first size bytes of a chain in order. On failure the visitor may already have been
// given earlier ranges; a size of 0 succeeds with no visit.
bool CompoundFile::ChainRanges(std::uint32_t start, std::uint64_t size, const RangeVisitor& visit) const {
  const std::size_t sectorCount = SectorCount();
  if (size > file_->Size()) return false;
  RangeJoiner joiner(visit);
  std::uint32_t sector = start;
  std::uint64_t done = 0;
  for (std::size_t hops = 0; done < size; ++hops) {
    // Also catches a chain that ends too early, since the end mark is not a valid sector number.
    if (sector >= sectorCount || sector >= fat_.size() || hops > fat_.size()) return false;
    // The last sector is cut to what remains: 1000 bytes in 512-byte sectors are taken as 512 and
    // 488.
    const std::size_t take = std::min<std::uint64_t>(sectorSize_, size - done);
    if (!joiner.Add(SectorOffset(sector), take)) return false;
    done += take;
    sector = fat_[sector];
  }
  return joiner.Flush();
}

// As ChainRanges, but in 64-byte pieces whose places are relative to the mini stream, so each
// piece is mapped through miniStreamSectors_ to its place in the file.
bool CompoundFile::MiniChainRanges(std::uint32_t start, std::uint32_t size, const RangeVisitor& visit) const {
  RangeJoiner joiner(visit);
  std::uint32_t sector = start;
  std::uint32_t done = 0;
  for (std::size_t hops = 0; done < size; ++hops) {
    if (sector >= miniFat_.size() || hops > miniFat_.size()) return false;
    const std::size_t offset = std::size_t{sector} * kMiniSectorSize;
    // Keeps the index into miniStreamSectors_ in range and take above zero, so every pass makes
    // progress.
    if (offset >= miniStreamSize_) return false;
    const std::size_t take = std::min<std::size_t>({kMiniSectorSize, size - done, miniStreamSize_ - offset});
    // A mini sector never straddles two sectors of the mini stream.
    const std::uint32_t holder = miniStreamSectors_[offset / sectorSize_];
    // With 512-byte sectors, mini sector 10 starts at 640 in the mini stream: holder is entry 1,
    // and the piece begins 640 % 512 = 128 bytes into that sector.
    if (!joiner.Add(SectorOffset(holder) + offset % sectorSize_, take)) return false;
    done += static_cast<std::uint32_t>(take);
    sector = miniFat_[sector];
  }
  return joiner.Flush();
}

bool CompoundFile::StreamRanges(const Entry& entry, const RangeVisitor& visit) const {
  if (entry.type != kStream) return false;
  if (entry.size == 0) return true;
  // A stream of 4095 bytes lies in the mini stream, one of 4096 in regular sectors. The mini
  // stream itself is not read this way: Open follows its regular chain whatever its size.
  return entry.size < kMiniCutoff ? MiniChainRanges(entry.start, entry.size, visit)
                                  : ChainRanges(entry.start, entry.size, visit);
}

// When this fails, out may hold the part read so far.
bool CompoundFile::ReadStream(const Entry& entry, std::string& out) const {
  out.clear();
  std::string part;
  return StreamRanges(entry, [&](std::uint64_t offset, std::size_t size) {
    if (!file_->Read(offset, size, part)) return false;
    out.append(part);
    return true;
  });
}

// Feeds the ranges straight from the file to the digester, so the stream is never held in memory
// as a whole.
bool CompoundFile::DigestStream(const Entry& entry, Digester& digester) const {
  return StreamRanges(entry,
                      [&](std::uint64_t offset, std::size_t size) { return digester.AddRange(*file_, offset, size); });
}

bool CompoundFile::ReadDirectory(const std::string& header) {
  // The directory's length is not stored: follow its chain to the end.
  std::string directory;
  std::string part;
  const std::size_t sectorCount = SectorCount();
  std::uint32_t sector = Get32(At(header, 0x30));
  // Only the end mark stops the walk normally; any other number outside the table is an error.
  for (std::size_t hops = 0; sector != kEndOfChain; ++hops) {
    if (sector >= sectorCount || sector >= fat_.size() || hops > fat_.size() ||
        !file_->Read(SectorOffset(sector), sectorSize_, part))
      return false;
    directory.append(part);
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
    // The name field is 64 bytes long. A bad length is accepted only in an entry of type 0, which
    // keeps its blank slot so that the links of other entries still index correctly.
    if (nameLength > 64 || nameLength % 2 != 0) {
      if (entry.type != 0) return false;
      continue;
    }
    // Kept as the raw bytes of the file, not converted to text.
    entry.name.assign(reinterpret_cast<const char*>(raw), nameLength);
    std::memcpy(entry.clsid.data(), raw + 0x50, 16);
    std::memcpy(entry.stateBits.data(), raw + 0x60, 4);
    std::memcpy(entry.times.data(), raw + 0x64, 16);
    entry.start = Get32(raw + 0x74);
    entry.size = Get32(raw + 0x78);
    links[i] = {Get32(raw + 0x44), Get32(raw + 0x48), Get32(raw + 0x4C)};
  }
  std::vector<bool> seen(count, false);
  // Marks the root as visited, so a link back to it counts as damage.
  seen[0] = true;
  return LinkChildren(0, links[0].child, links, seen, 0);
}

// Walks the sibling tree below node, adding each entry to parent's children
// and descending into storages; an entry met twice means a damaged tree.
bool CompoundFile::LinkChildren(std::size_t parent, std::uint32_t node, const std::vector<Links>& links,
                                std::vector<bool>& seen, int depth) {
  if (node == kNoStream) return true;
  // Siblings nest as deep as their tree, up to one call for each when it is a plain list, so the
  // depth limit protects the call stack.
  if (node >= entries_.size() || seen[node] || depth > kMaxTreeDepth) return false;
  seen[node] = true;
  Entry& entry = entries_[node];
  if (entry.type != kStorage && entry.type != kStream) return false;
  // The entry goes in before its left and right subtrees, so children are in visiting order, not
  // sorted by name.
  entries_[parent].children.push_back(node);
  if (!LinkChildren(parent, links[node].left, links, seen, depth + 1) ||
      !LinkChildren(parent, links[node].right, links, seen, depth + 1))
    return false;
  // A stream's child link is ignored; only a storage is descended into, with itself as the new
  // parent.
  return entry.type != kStorage || LinkChildren(node, links[node].child, links, seen, depth + 1);
}

}  // namespace Platform::Detail
