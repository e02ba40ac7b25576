#pragma once

// A download target in memory with room for a given number of bytes: a write
// that would pass it is refused whole with "write failed" (0x40003), as a full
// disk refuses it.

#include <cstdint>
#include <string>

#include "core/fileobj/file_object.h"
#include "core/fileobj/file_object_errors.h"

namespace WebTest {

class RefusingTarget : public ro_file {
 public:
  explicit RefusingTarget(std::uint64_t room) : room_(room) {}

  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError()) return;
    if (position_ + size > room_) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kWriteFailed));
      return;
    }
    bytes_.resize(std::max<std::size_t>(bytes_.size(), position_ + size));
    bytes_.replace(position_, size, static_cast<const char*>(buffer), size);
    position_ += size;
    count = size;
  }
  std::uint64_t Seek(std::uint64_t position) override { return position_ = position; }
  std::uint64_t SeekRel(std::int64_t delta) override { return position_ += delta; }
  std::uint64_t SeekEnd(std::int64_t delta) override { return position_ = bytes_.size() + delta; }
  void Truncate(std::uint64_t size) override { bytes_.resize(size); }

  std::uint64_t Written() const { return bytes_.size(); }

 private:
  std::uint64_t room_;
  std::uint64_t position_ = 0;
  std::string bytes_;
};

}  // namespace WebTest
