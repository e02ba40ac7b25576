/*
 * Implements two in-memory files over byte vectors, one read-only and one that grows as it is
 * written. Both keep a signed position that seeks set freely, and the range is checked only when
 * bytes are transferred. A pending error stops transfers in both, but seeks are refused only by
 * the read-only file.
 */
#include "core/fileobj/memory_file.h"

#include "core/fileobj/file_object_errors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Xml {

void MemoryFile::Read(void* buffer, std::size_t size, std::size_t& count) {
  count = 0;
  // An empty read may come with no buffer at all (the data of an empty vector).
  if (HasError() || size == 0 || position_ < 0 || static_cast<std::uint64_t>(position_) >= bytes_.size()) {
    return;
  }
  const auto position = static_cast<std::size_t>(position_);
  // With 10 bytes, position 7 and a size of 5, this gives 3. The check above keeps the subtraction
  // from wrapping.
  count = std::min(size, bytes_.size() - position);
  std::memcpy(buffer, bytes_.data() + position, count);
  position_ += static_cast<std::int64_t>(count);
}

std::uint64_t MemoryFile::Seek(std::uint64_t position) {
  if (HasError()) return 0;
  // A value above the signed 64-bit maximum turns negative here, which Read treats as outside the
  // bytes.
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
  // The unsigned sum wraps to the right place for a negative delta: 10 bytes and -3 give 7.
  return Seek(bytes_.size() + static_cast<std::uint64_t>(delta));
}

void MemoryFile::Rewind() { Seek(0); }

std::uint64_t MemoryFile::Size() { return bytes_.size(); }

}  // namespace Xml

namespace Common {
namespace {

class MemoryFileImpl final : public MemoryFile {
 public:
  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError() || size == 0 || position_ < 0 || static_cast<std::uint64_t>(position_) >= contents_.size()) {
      return;
    }
    const auto position = static_cast<std::size_t>(position_);
    count = std::min(size, contents_.size() - position);
    std::memcpy(buffer, contents_.data() + position, count);
    position_ += static_cast<std::int64_t>(count);
  }

  using o_file::Write;
  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError() || size == 0) return;
    // Beyond the limit nothing is written and nothing recorded.
    if (position_ < 0 || static_cast<std::uint64_t>(position_) >= kLimit) return;
    const auto position = static_cast<std::size_t>(position_);
    // The check above ensures position is below kLimit, so at least one byte fits. At position
    // 0x3FFFFFFE a write of 5 bytes is cut to 2.
    size = std::min<std::size_t>(size, kLimit - position);
    try {
      // Grows only when the write passes the end, so overwriting inside the contents keeps their
      // size. With 4 bytes, position 6 and a size of 3, the contents become 9 bytes and bytes 4
      // and 5 are zero.
      if (contents_.size() < position + size) contents_.resize(position + size);
    } catch (const std::bad_alloc&) {
      // A failed resize leaves the contents as they were, and position and count have not moved
      // yet.
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
      return;
    }
    std::memcpy(contents_.data() + position, buffer, size);
    position_ += static_cast<std::int64_t>(size);
    count = size;
  }

  // Also extends the file, with zeros. The position stays where it is, so after shrinking it can
  // lie beyond the end.
  void Truncate(std::uint64_t size) override {
    if (HasError() || size == contents_.size()) return;
    // Unlike Write, which shortens the transfer, a size over the limit is refused whole. The check
    // comes before the cast, which could narrow the value.
    if (size > kLimit) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kWriteFailed));
      return;
    }
    try {
      contents_.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kNotEnoughMemory));
    }
  }

  std::uint64_t Size() override { return contents_.size(); }
  void Rewind() override { Seek(0); }
  std::uint64_t Seek(std::uint64_t position) override {
    position_ = static_cast<std::int64_t>(position);
    return position;
  }
  std::uint64_t SeekRel(std::int64_t delta) override {
    // Unsigned arithmetic: wrapping instead of overflow.
    return Seek(static_cast<std::uint64_t>(position_) + static_cast<std::uint64_t>(delta));
  }
  std::uint64_t SeekEnd(std::int64_t delta) override {
    return Seek(contents_.size() + static_cast<std::uint64_t>(delta));
  }

  // The pointer goes into the vector, so a later Write or Truncate that grows the contents can
  // invalidate it.
  const std::uint8_t* GetData() override { return contents_.empty() ? nullptr : contents_.data(); }

 private:
  std::vector<std::uint8_t> contents_;
  std::int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<MemoryFile> MemoryFile::Create() {
  return std::unique_ptr<MemoryFile>(new (std::nothrow) MemoryFileImpl());
}

}  // namespace Common
