#pragma once

// A BackupRead stream for tests of the chunker, built from pieces: literal
// bytes (headers, names) and generated data of any length (byte i of a data
// piece is (i * 7 + seed) & 0xFF), so a stream of 1 GiB takes no memory. It
// counts the bytes read and the bytes skipped; a read can be made to fail.

#include "core/fileobj/file_object.h"
#include "core/fileobj/file_object_errors.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

class FakeBackupStream : public ri_file {
 public:
  FakeBackupStream& Bytes(const std::string& bytes) {
    pieces_.push_back({bytes, bytes.size(), 0});
    return *this;
  }
  FakeBackupStream& Data(std::uint64_t size, std::uint8_t seed = 0) {
    pieces_.push_back({{}, size, seed});
    return *this;
  }
  // The byte at a data offset of a piece made by Data.
  static std::uint8_t DataByte(std::uint64_t offset, std::uint8_t seed) {
    return static_cast<std::uint8_t>(offset * 7 + seed);
  }

  using i_file::Read;
  void Read(void* buffer, std::size_t size, std::size_t& count) override {
    count = 0;
    if (HasError()) return;
    if (failReadAt_ != UINT64_MAX && position_ + size > failReadAt_) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kReadFailed));
      failReadAt_ = UINT64_MAX;
      return;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    while (count < size) {
      std::uint64_t start = 0;
      const Piece* piece = At(position_, start);
      if (piece == nullptr) break;
      const std::uint64_t inside = position_ - start;
      const std::uint64_t n = std::min<std::uint64_t>(size - count, piece->size - inside);
      for (std::uint64_t i = 0; i < n; ++i) {
        out[count + i] = piece->literal.empty() ? DataByte(inside + i, piece->seed)
                                                : static_cast<std::uint8_t>(piece->literal[inside + i]);
      }
      count += n;
      position_ += n;
    }
    bytesRead += count;
  }
  std::uint64_t Seek(std::uint64_t) override { return position_; }
  std::uint64_t SeekEnd(std::int64_t) override { return position_; }
  std::uint64_t SeekRel(std::int64_t delta) override {
    if (HasError()) return position_;
    if (failSeeks) {
      SetLastError(FileError::Make(COMMON_ERROR_LOCATION, FileError::kSeekFailed));
      return position_;
    }
    position_ += static_cast<std::uint64_t>(delta);
    bytesSkipped += static_cast<std::uint64_t>(delta);
    ++seeks;
    return position_;
  }

  // The next read that would pass this stream offset fails once.
  void FailReadAt(std::uint64_t offset) { failReadAt_ = offset; }

  std::uint64_t bytesRead = 0;
  std::uint64_t bytesSkipped = 0;
  int seeks = 0;
  bool failSeeks = false;

 private:
  struct Piece {
    std::string literal;
    std::uint64_t size;
    std::uint8_t seed;
  };
  const Piece* At(std::uint64_t offset, std::uint64_t& start) const {
    start = 0;
    for (const Piece& piece : pieces_) {
      if (offset < start + piece.size) return &piece;
      start += piece.size;
    }
    return nullptr;
  }

  std::vector<Piece> pieces_;
  std::uint64_t position_ = 0;
  std::uint64_t failReadAt_ = UINT64_MAX;
};

}  // namespace Testing
