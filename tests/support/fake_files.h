#pragma once

// File objects for tests: an output file that keeps what is written, and an
// unsized input file that hands its bytes out in small pieces.

#include "core/fileobj/file_object.h"
#include "core/fileobj/file_object_errors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace Testing {

class FakeOutputFile : public o_file {
 public:
  // Accepts at most `capacity` bytes in all; the rest is not written.
  explicit FakeOutputFile(std::size_t capacity = std::numeric_limits<std::size_t>::max())
      : capacity_(capacity) {}

  using o_file::Write;
  void Write(const void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError()) return;
    count = std::min(size, capacity_ - data.size());
    data.append(static_cast<const char*>(buffer), count);
  }
  void Flush() override { ++flushes; }

  std::string data;
  int flushes = 0;

 private:
  std::size_t capacity_;
};

class PieceInputFile : public i_file {
 public:
  // Delivers at most `piece` bytes per read (fewer than asked before the
  // end, as a file on a pipe might, so readers that gather bytes themselves
  // can be shown not to depend on block sizes); after `failAfter` bytes a
  // read records "Error occurred while reading the file." instead.
  explicit PieceInputFile(std::string bytes, std::size_t piece = 3,
                          std::size_t failAfter = std::numeric_limits<std::size_t>::max())
      : bytes_(std::move(bytes)), piece_(piece), failAfter_(failAfter) {}

  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError()) return;
    if (position_ >= failAfter_) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed));
      return;
    }
    count = std::min({size, piece_, bytes_.size() - position_, failAfter_ - position_});
    std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    ++reads;
  }

  int reads = 0;

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t failAfter_;
  std::size_t position_ = 0;
};

}  // namespace Testing
