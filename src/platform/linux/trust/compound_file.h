#pragma once

// A read-only view of a compound file, the storage format of MSI packages:
// its directory tree and the bytes of its streams. Every sector number,
// chain and size is checked against the file, so a damaged file reads as
// malformed instead of crashing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // False when file is not a well-formed compound file. The view must
  // outlive the object.
  bool Open(std::string_view file);

  // Entry 0 is the root storage.
  const std::vector<Entry>& Entries() const { return entries_; }

  // The bytes of a stream entry; false when its chain is damaged.
  bool ReadStream(const Entry& entry, std::string& out) const;

  // True when every byte outside the streams' contents is what the format
  // prescribes (in compound_layout.cpp): no sector, slack, free space,
  // unused entry or unreachable entry can carry bytes of its own, and
  // siblings lie in name order. A digest of the contents then covers the
  // whole file but for the names (beyond their order) and the entries'
  // colours; with metadataSigned the storages' state bits and times are
  // the signature's business, otherwise they must be zero.
  bool IsTight(bool metadataSigned) const;

 private:
  std::size_t SectorCount() const;
  bool ReadFat();
  bool ReadChain(std::uint32_t start, std::uint64_t size, std::string& out) const;
  bool ReadMiniChain(std::uint32_t start, std::uint32_t size, std::string& out) const;
  bool ReadDirectory();
  struct Links {
    std::uint32_t left, right, child;
  };
  bool LinkChildren(std::size_t parent, std::uint32_t node, const std::vector<Links>& links,
                    std::vector<bool>& seen, int depth);

  std::string_view file_;
  std::size_t sectorSize_ = 512;
  std::vector<std::uint32_t> fatSectors_;
  std::vector<std::uint32_t> difatSectors_;
  std::vector<bool> reachable_;  // per directory entry
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> miniFat_;
  std::string miniStream_;
  std::vector<Entry> entries_;
};

}  // namespace Platform::Detail
