#pragma once

// Files kept in memory: a read-only file over bytes it owns (the XML library
// hands decoded base64 out in one), and a growable read-write file.

#include "core/fileobj/file_object.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Xml {

class MemoryFile : public ri_file {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  using i_file::Read;
  // Copies what lies between the position and the end; 0 bytes at or beyond
  // the end, at a negative position and while an error is pending.
  void Read(void* buffer, std::size_t size, std::size_t& count) override;

  // Seeks set the position without bounds checks (Read answers 0 outside the
  // bytes); they do nothing and answer 0 while an error is pending.
  std::uint64_t Seek(std::uint64_t position) override;
  std::uint64_t SeekRel(std::int64_t delta) override;
  std::uint64_t SeekEnd(std::int64_t delta) override;
  void Rewind() override;
  // The number of bytes, whatever the error state.
  std::uint64_t Size() override;

  const std::vector<std::uint8_t>& Bytes() const noexcept { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t position_ = 0;
};

}  // namespace Xml

namespace Common {

// A growable read-write file in memory, empty at creation, at most 1 GiB
// (0x40000000 bytes). Seeks set the position without checks; a read outside
// the contents gives 0 bytes and no error; a write beyond the end first fills
// the gap with zeros; a write that would pass the limit is cut at it (so the
// write-all helper reports "The disk is full."). Locks are not supported.
class MemoryFile : public virtual rio_file {
 public:
  static constexpr std::uint64_t kLimit = 0x40000000;

  // A new empty file; null when it cannot be allocated.
  static std::unique_ptr<MemoryFile> Create();

  // The first byte of the contents; null while they are empty.
  virtual const std::uint8_t* GetData() = 0;
};

}  // namespace Common
