// Rebuilds an error chain from its flat form. The buffer comes from another
// thread or module and is read defensively: every length is checked against
// the buffer, and a fault keeps only the nodes completed before it.

#include "core/error/error.h"
#include "core/error/error_flat_kind.h"
#include "core/error/error_name_pool.h"
#include "core/strings/text_conversion.h"

#include <string_view>

namespace Common {
namespace {

constexpr std::uint8_t kFlatFormVersion = 0x01;
// Code and location id: the least that can start another node.
constexpr std::size_t kNodeStartBytes = 12;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size, std::size_t pos) noexcept
      : data_(data), size_(size), pos_(pos) {}

  std::size_t Left() const noexcept { return size_ - pos_; }

  bool ReadNumber(std::uint64_t& value, int bytes) noexcept {
    if (Left() < static_cast<std::size_t>(bytes)) return false;
    value = 0;
    for (int i = bytes; i > 0; --i) value = value << 8 | data_[pos_ + static_cast<std::size_t>(i) - 1];
    pos_ += static_cast<std::size_t>(bytes);
    return true;
  }
  bool ReadByte(std::uint8_t& value) noexcept {
    if (Left() < 1) return false;
    value = data_[pos_++];
    return true;
  }
  // Whether the next byte is the zero that ends a node (and consumes it).
  bool AtNodeEnd(bool& ended) noexcept {
    if (Left() < 1) return false;
    ended = data_[pos_] == 0;
    if (ended) ++pos_;
    return true;
  }
  // A text up to its NUL, which must lie inside the buffer.
  bool ReadText(std::string_view& text) noexcept {
    const auto* begin = reinterpret_cast<const char*>(data_ + pos_);
    for (std::size_t i = pos_; i < size_; ++i) {
      if (data_[i] == 0) {
        text = std::string_view(begin, i - pos_);
        pos_ = i + 1;
        return true;
      }
    }
    return false;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_;
};

bool DecodeUtf8(std::wstring& out, std::string_view text) {
  return Utf8ToWide(out, text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

// One entry after the text: a location entry or a named parameter.
bool ReadEntry(Reader& in, detail::FlatNodeParts& parts) {
  std::string_view name;
  std::uint8_t kind = 0;
  if (!in.ReadText(name) || !in.ReadByte(kind)) return false;
  detail::FlatParam param;
  param.kind = static_cast<char>(kind);
  std::string_view text;
  if (kind == 'A' || kind == 'W') {
    if (!in.ReadText(text)) return false;
  } else if (kind != 'N' || !in.ReadNumber(param.number, 8)) {
    return false;
  }

  if (kind == 'A' && (name == "$file" || name == "$func")) {
    const char* interned = detail::GetErrorNamePool().Intern(text);
    (name == "$file" ? parts.location.file : parts.location.function) = interned;
    return true;
  }
  if (kind == 'N' && name == "$line") {
    parts.location.line = static_cast<std::uint32_t>(param.number);
    return true;
  }
  if (kind == 'A') param.narrow = text;
  if (kind == 'W' && !DecodeUtf8(param.wide, text)) return false;
  if (!parts.names.empty()) parts.names += ',';
  parts.names += name;
  parts.params.push_back(std::move(param));
  return true;
}

// The next node, or null at a code of 0 or on any fault.
ErrorNode* ReadNode(Reader& in) noexcept {
  try {
    detail::FlatNodeParts parts;
    std::uint64_t code = 0;
    std::string_view text;
    if (!in.ReadNumber(code, 4) || code == 0) return nullptr;
    if (!in.ReadNumber(parts.location.id, 8) || !in.ReadText(text)) return nullptr;
    if (!DecodeUtf8(parts.text, text)) return nullptr;
    parts.code = static_cast<std::uint32_t>(code);
    for (bool ended = false;;) {
      if (!in.AtNodeEnd(ended)) return nullptr;
      if (ended) break;
      if (!ReadEntry(in, parts)) return nullptr;
    }
    return detail::MakeFlatNode(parts);
  } catch (...) {
    // Out of memory while collecting the node's parts.
    return nullptr;
  }
}

}  // namespace

Error Error::Deserialize(const std::uint8_t* buffer, std::uint32_t size) noexcept {
  if (buffer == nullptr || size < 1 + kNodeStartBytes + 1 || buffer[0] != kFlatFormVersion) return Error();
  Reader in(buffer, size, 1);
  Error head;
  ErrorNode* tail = nullptr;
  while (ErrorNode* node = ReadNode(in)) {
    // Fresh nodes are owned by the chain alone, so linking needs no references.
    if (tail == nullptr) head = Adopt(node);
    else tail->next = node;
    tail = node;
    if (in.Left() < kNodeStartBytes) break;
  }
  return head;
}

}  // namespace Common
