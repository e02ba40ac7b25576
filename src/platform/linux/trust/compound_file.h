#pragma once

// A read-only view of a compound file, the storage format of MSI packages:
// its directory tree and the bytes of its streams. Every sector number,
// chain and size is checked against the file, so a damaged file reads as
// malformed instead of crashing. Only the tables (FAT, mini FAT, directory)
// are held; streams are read from the file as they are asked for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/trust/signed_formats.h"

namespace Platform::Detail {

class CompoundFile {
 public:
  enum : std::uint8_t { kStorage = 1, kStream = 2, kRoot = 5 };

  struct Entry {
    std::string name;  // the stored UTF-16LE name with its terminator
    std::uint8_t type = 0;
    std::array<unsigned char, 16> clsid{};
    std::array<unsigned char, 4> stateBits{};
    std::array<unsigned char, 16> times{};  // creation then modification
    std::uint32_t start = 0;
    std::uint32_t size = 0;  // the low half, as version 3 files keep it
    std::vector<std::size_t> children;
  };

  // False when file is not a well-formed compound file. The source must
  // outlive the object.
  bool Open(const ByteSource& file);

  // Entry 0 is the root storage.
  const std::vector<Entry>& Entries() const { return entries_; }

  // Where a stream entry's content lies in the file: visit gets each range
  // (file offset, size) in the content's order, contiguous sectors joined.
  // False when the chain is damaged or visit returns false.
  using RangeVisitor = std::function<bool(std::uint64_t offset, std::size_t size)>;
  bool StreamRanges(const Entry& entry, const RangeVisitor& visit) const;

  // The bytes of a stream entry; false when its chain is damaged.
  bool ReadStream(const Entry& entry, std::string& out) const;

  // Adds a stream entry's bytes to digester as they are read; false when its
  // chain is damaged.
  bool DigestStream(const Entry& entry, Digester& digester) const;

 private:
  std::size_t SectorCount() const;
  std::uint64_t SectorOffset(std::uint32_t sector) const { return (std::uint64_t{sector} + 1) * sectorSize_; }
  bool ReadFat(const std::string& header);
  bool ChainRanges(std::uint32_t start, std::uint64_t size, const RangeVisitor& visit) const;
  bool MiniChainRanges(std::uint32_t start, std::uint32_t size, const RangeVisitor& visit) const;
  bool ReadDirectory(const std::string& header);
  struct Links {
    std::uint32_t left, right, child;
  };
  bool LinkChildren(std::size_t parent, std::uint32_t node, const std::vector<Links>& links,
                    std::vector<bool>& seen, int depth);

  const ByteSource* file_ = nullptr;
  std::size_t sectorSize_ = 512;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::vector<std::uint32_t> miniStreamSectors_;  // the root's chain, which holds the mini stream
  std::uint32_t miniStreamSize_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace Platform::Detail
