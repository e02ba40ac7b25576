/*
 * Serves reads and seeks over an owned byte vector through one signed position. The seeks funnel
 * into Seek, which checks no bounds, so Read does the range check before it copies and advances.
 */
#include "core/memory_file.h"

#include <algorithm>
#include <cstring>

namespace Xml {

void MemoryFile::Read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  if (HasError() || position_ < 0 || static_cast<std::uint64_t>(position_) >= bytes_.size()) {
    return;
  }
  const auto position = static_cast<std::size_t>(position_);
  count = std::min(size, bytes_.size() - position);
  std::memcpy(buffer, bytes_.data() + position, count);
  position_ += static_cast<std::int64_t>(count);
}

std::uint64_t MemoryFile::Seek(std::uint64_t position) {
  if (HasError()) return 0;
  position_ = static_cast<std::int64_t>(position);
  return position;
}

std::uint64_t MemoryFile::SeekRel(std::int64_t delta) {
  if (HasError()) return 0;
  // Unsigned arithmetic: wrapping instead of overflow.
  return Seek(static_cast<std::uint64_t>(position_) + static_cast<std::uint64_t>(delta));
}

std::uint64_t MemoryFile::SeekEnd(std::int64_t delta) {
  if (HasError()) return 0;
  // The negative delta wraps in unsigned arithmetic: with 10 bytes and delta -4 the sum comes out
  // as 6.
  return Seek(bytes_.size() + static_cast<std::uint64_t>(delta));
}

void MemoryFile::Rewind() { Seek(0); }

std::uint64_t MemoryFile::Size() { return bytes_.size(); }

}  // namespace Xml
