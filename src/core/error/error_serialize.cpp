// The flat form of an error chain: version byte 0x01, then per node its code,
// location id, UTF-8 text and named entries (parameters, "$file", "$func",
// "$line"), ended by a zero byte. Integers are little-endian.

#include "core/error/error.h"
#include "core/error/error_node.h"
#include "core/strings/text_conversion.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Common {
namespace {

// A growable byte array that gives up (and frees itself) when memory runs out.
class DynamicBuffer {
 public:
  DynamicBuffer() = default;
  DynamicBuffer(const DynamicBuffer&) = delete;
  DynamicBuffer& operator=(const DynamicBuffer&) = delete;
  ~DynamicBuffer() { delete[] data_; }

  bool Failed() const noexcept { return failed_; }

  void Append(const void* bytes, std::size_t count) noexcept {
    // After a failure each append does nothing, so callers can write a whole node and check
    // Failed() once.
    if (failed_ || !Reserve(count)) return;
    std::memcpy(data_ + size_, bytes, count);
    size_ += count;
  }
  void AppendByte(std::uint8_t byte) noexcept { Append(&byte, 1); }
  void AppendText(const char* text) noexcept { Append(text, std::strlen(text) + 1); }
  // `bytes` may be at most 8, the size of the local array. The value 0x1234 in 4 bytes becomes 34
  // 12 00 00.
  void AppendLittleEndian(std::uint64_t value, int bytes) noexcept {
    std::uint8_t out[8];
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    Append(out, static_cast<std::size_t>(bytes));
  }

  // Hands the array over; null with size 0 after a failure.
  std::uint8_t* Release(std::uint32_t& size) noexcept {
    if (failed_) {
      size = 0;
      return nullptr;
    }
    size = static_cast<std::uint32_t>(size_);
    std::uint8_t* data = data_;
    // Ownership has passed to the caller, who must free the array with delete[]; the destructor
    // must not free it again.
    data_ = nullptr;
    return data;
  }

 private:
  bool Reserve(std::size_t count) noexcept {
    std::size_t needed = size_ + count;
    // Keeps size_ within 32 bits, so the cast in Release loses nothing.
    if (needed > UINT32_MAX) return Fail();
    if (needed <= capacity_) return true;
    // Grows by half to keep repeated small appends cheap: a full 100-byte array that needs one
    // more byte becomes 150. The needed size wins when it is larger, as on the first append.
    std::size_t capacity = std::max(needed, capacity_ + capacity_ / 2);
    std::uint8_t* grown = detail::AllocateErrorBytes(capacity);
    if (grown == nullptr) return Fail();
    if (size_ != 0) std::memcpy(grown, data_, size_);
    delete[] data_;
    data_ = grown;
    capacity_ = capacity;
    return true;
  }
  bool Fail() noexcept {
    delete[] data_;
    data_ = nullptr;
    size_ = capacity_ = 0;
    failed_ = true;
    return false;
  }

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool failed_ = false;
};

void AppendEntryName(DynamicBuffer& out, const char* name, std::size_t length, char kind) noexcept {
  out.Append(name, length);
  out.AppendByte(0);
  out.AppendByte(static_cast<std::uint8_t>(kind));
}

// The kind is found by asking: narrow text, then wide text, and a number when both give null. A
// text parameter stored as null therefore goes out as 'N', not as an empty text.
void AppendParam(DynamicBuffer& out, const ErrorNode* node, const std::string& name) {
  const ErrorType& type = *node->type;
  if (const char* narrow = type.GetTextParamA(node, name.c_str())) {
    AppendEntryName(out, name.data(), name.size(), 'A');
    out.AppendText(narrow);
  } else if (const wchar_t* wide = type.GetTextParamW(node, name.c_str())) {
    std::string utf8;
    WideToUtf8(utf8, wide);
    AppendEntryName(out, name.data(), name.size(), 'W');
    out.AppendText(utf8.c_str());
  } else {
    AppendEntryName(out, name.data(), name.size(), 'N');
    out.AppendLittleEndian(type.GetNumberParam(node, name.c_str()), 8);
  }
}

void AppendNode(DynamicBuffer& out, const ErrorNode* node) {
  out.AppendLittleEndian(node->code, 4);
  out.AppendLittleEndian(node->location.id, 8);
  std::wstring text;
  node->type->GetText(node, text);
  std::string utf8;
  WideToUtf8(utf8, text.c_str(), static_cast<std::ptrdiff_t>(text.size()));
  out.AppendText(utf8.c_str());

  const char* names = node->type->GetParamNames(node);
  // For "path,$module" the first step moves 5 characters, past the comma; the second moves 7, onto
  // the terminator, which ends the loop.
  for (const char* p = names != nullptr ? names : ""; *p != '\0';) {
    const char* comma = std::strchr(p, ',');
    std::size_t length = comma != nullptr ? static_cast<std::size_t>(comma - p) : std::strlen(p);
    // An empty name is skipped because its first byte would be zero, which reads as the end of the
    // node.
    if (length != 0) AppendParam(out, node, std::string(p, length));
    p += length + (comma != nullptr ? 1 : 0);
  }

  if (node->location.file != nullptr) {
    AppendEntryName(out, "$file", 5, 'A');
    out.AppendText(node->location.file);
  }
  if (node->location.function != nullptr) {
    AppendEntryName(out, "$func", 5, 'A');
    out.AppendText(node->location.function);
  }
  if (node->location.line != 0) {
    AppendEntryName(out, "$line", 5, 'N');
    out.AppendLittleEndian(node->location.line, 8);
  }
  // Stands where the next entry's name would begin.
  out.AppendByte(0);
}

}  // namespace

// An empty error gives just the version byte, with size 1. When memory runs out the result is null
// with size 0, the same as when a text cannot be rendered.
std::uint8_t* Error::Serialize(const Error& error, std::uint32_t& size) noexcept {
  DynamicBuffer out;
  out.AppendByte(0x01);
  try {
    // Follows the causes from the outermost error inwards, and stops early once the buffer has
    // failed since nothing more would be kept.
    for (const ErrorNode* node = error.GetNode(); node != nullptr && !out.Failed(); node = node->next) {
      AppendNode(out, node);
    }
  } catch (...) {
    // Texts of a node could not be rendered: nothing is sent rather than half a chain.
    size = 0;
    return nullptr;
  }
  return out.Release(size);
}

}  // namespace Common
