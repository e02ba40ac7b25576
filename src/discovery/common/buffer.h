#pragma once
#include <cstdint>
#include <memory>
#include <string>

// Raw output of system calls: an empty buffer, an owned uninitialised array,
// or a region of another buffer, so a call wrapper can hand back exactly the
// bytes a call produced without copying its work buffer.
namespace DedIzeriz {

class Buffer {
 public:
  // Null when the size is 0.
  virtual std::uint8_t* GetData() = 0;
  virtual std::uint64_t GetDataSize() const = 0;
  virtual ~Buffer() = default;
};

class EmptyBuffer : public Buffer {
 public:
  std::uint8_t* GetData() override { return nullptr; }
  std::uint64_t GetDataSize() const override { return 0; }
};

std::unique_ptr<Buffer> MakeEmptyBuffer();
std::unique_ptr<Buffer> MakeUninitializedBuffer(std::uint64_t size);
// The region [start, start + size) of source, which it keeps. Raises the
// expression-test error when the region does not lie inside the source.
std::unique_ptr<Buffer> MakeBufferRegion(std::unique_ptr<Buffer> source, std::uint64_t start, std::uint64_t size);
std::unique_ptr<Buffer> MakeBufferRegion(std::shared_ptr<Buffer> source, std::uint64_t start, std::uint64_t size);

// Replaces buffer by a new uninitialised one when it is missing or holds
// fewer than count elements of the type; old contents are not kept.
template <class Element>
void EnsureCapacity(std::unique_ptr<Buffer>& buffer, std::uint64_t count) {
  if (!buffer || buffer->GetDataSize() / sizeof(Element) < count)
    buffer = MakeUninitializedBuffer(count * sizeof(Element));
}

namespace Detail {
// The bytes as wide characters, copied as they are (zeros included); a size
// that is not a whole number of characters raises the expression-test error.
std::wstring ReinterpretAsWide(const std::uint8_t* data, std::uint64_t size);
std::wstring ReinterpretAsWide(Buffer& buffer);
}  // namespace Detail

}  // namespace DedIzeriz
