#pragma once

// A read-only random-access file over bytes it owns (the XML library hands
// decoded base64 out in one).

#include "core/file_object.h"

#include <cstdint>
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
