/*
 * Provides the buffers behind the factory functions and the copy of raw bytes into wide text. A
 * region keeps its source, owned or shared, and computes its pointer from it at each call, so the
 * bytes are neither copied nor released while the region lives.
 */
#include "discovery/common/buffer.h"

#include <cstring>
#include <variant>

#include "discovery/common/error_makers.h"

namespace DedIzeriz {
namespace {

class UninitializedBuffer : public Buffer {
 public:
  explicit UninitializedBuffer(std::uint64_t size)
      : data_(size == 0 ? nullptr : new std::uint8_t[size]), size_(size) {}
  std::uint8_t* GetData() override { return data_.get(); }
  std::uint64_t GetDataSize() const override { return size_; }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::uint64_t size_;
};

class BufferRegion : public Buffer {
 public:
  template <class Holder>
  BufferRegion(Holder source, std::uint64_t start, std::uint64_t size) : start_(start), size_(size) {
    // A missing source counts as size 0, so it passes only with start and size both 0.
    const std::uint64_t available = source ? source->GetDataSize() : 0;
    if (start > available) throw MakeExpressionError(COMMON_ERROR_LOCATION, "StartPosition <= Source->GetDataSize()");
    // The first check keeps this subtraction from wrapping, while start + size could overflow.
    // With 10 bytes available and start 4, a size of 6 passes and 7 throws.
    if (size > available - start)
      throw MakeExpressionError(COMMON_ERROR_LOCATION, "Size <= (Source->GetDataSize() - StartPosition)");
    source_ = std::move(source);
  }
  // An empty region answers before touching the source, which may be null in that case alone.
  std::uint8_t* GetData() override { return size_ == 0 ? nullptr : Source().GetData() + start_; }
  std::uint64_t GetDataSize() const override { return size_; }

 private:
  Buffer& Source() {
    if (auto* owned = std::get_if<std::unique_ptr<Buffer>>(&source_)) return **owned;
    return *std::get<std::shared_ptr<Buffer>>(source_);
  }

  std::variant<std::unique_ptr<Buffer>, std::shared_ptr<Buffer>> source_;
  std::uint64_t start_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<Buffer> MakeEmptyBuffer() { return std::make_unique<EmptyBuffer>(); }

std::unique_ptr<Buffer> MakeUninitializedBuffer(std::uint64_t size) {
  return std::make_unique<UninitializedBuffer>(size);
}

std::unique_ptr<Buffer> MakeBufferRegion(std::unique_ptr<Buffer> source, std::uint64_t start, std::uint64_t size) {
  return std::make_unique<BufferRegion>(std::move(source), start, size);
}

std::unique_ptr<Buffer> MakeBufferRegion(std::shared_ptr<Buffer> source, std::uint64_t start, std::uint64_t size) {
  return std::make_unique<BufferRegion>(std::move(source), start, size);
}

namespace Detail {

std::wstring ReinterpretAsWide(const std::uint8_t* data, std::uint64_t size) {
  // Must come first, as data may be null for an empty buffer.
  if (size == 0) return {};
  if (size % sizeof(wchar_t) != 0) throw MakeExpressionError(COMMON_ERROR_LOCATION, "!(size % sizeof(ValueType))");
  std::wstring text(size / sizeof(wchar_t), L'\0');
  // Copying bytes avoids reading data through a wchar_t pointer, for which it may not be aligned.
  std::memcpy(text.data(), data, size);
  return text;
}

std::wstring ReinterpretAsWide(Buffer& buffer) { return ReinterpretAsWide(buffer.GetData(), buffer.GetDataSize()); }

}  // namespace Detail
}  // namespace DedIzeriz
