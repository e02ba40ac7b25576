/*
 * Builds and reads an error node that keeps its text, comma-separated parameter names and typed
 * values in one block, reached by offsets from the node's start. MakeFlatNode measures the block,
 * allocates it, fills it in the same order and attaches kFlatKind. The getters in that table find
 * a parameter by its position in the name list, so names, value offsets and values must stay in
 * the same order.
 */
#include "core/error/error_flat_kind.h"

#include "core/error/error_node.h"

#include <cstring>

namespace Common::detail {
namespace {

// After the fixed fields: the text slot, the offset of the name list, then one
// value offset per parameter. Values are a kind byte and the value; wide values
// start at the next wchar_t boundary after their kind byte.
constexpr std::size_t kTextSlotAt = sizeof(ErrorNode);
constexpr std::size_t kNamesOffsetAt = kTextSlotAt + 8;
constexpr std::size_t kValueOffsetsAt = kNamesOffsetAt + 4;

std::size_t AlignWide(std::size_t offset) noexcept {
  return (offset + alignof(wchar_t) - 1) / alignof(wchar_t) * alignof(wchar_t);
}

const unsigned char* Bytes(const ErrorNode* node) noexcept {
  return reinterpret_cast<const unsigned char*>(node);
}

std::uint32_t ReadU32(const ErrorNode* node, std::size_t at) noexcept {
  std::uint32_t value;
  std::memcpy(&value, Bytes(node) + at, 4);
  return value;
}

std::size_t TextOffset(const ErrorNode* node) noexcept { return static_cast<std::size_t>(node->Slots()[0]); }

// The count is not stored: the offset table ends where the text starts. With three parameters the
// text lies at kValueOffsetsAt + 12, and 12 / 4 gives 3.
std::size_t ParamCount(const ErrorNode* node) noexcept {
  return (TextOffset(node) - kValueOffsetsAt) / 4;
}

// The kind byte of the named parameter, or null when there is none.
const unsigned char* FindValue(const ErrorNode* node, const char* name) noexcept {
  int index = FindParamName(reinterpret_cast<const char*>(Bytes(node) + ReadU32(node, kNamesOffsetAt)), name);
  // The list may hold more names than there are values; without this bound the text's bytes would
  // be read as a value offset.
  if (index < 0 || static_cast<std::size_t>(index) >= ParamCount(node)) return nullptr;
  return Bytes(node) + ReadU32(node, kValueOffsetsAt + 4 * static_cast<std::size_t>(index));
}

void Destroy(ErrorNode* node) { FreeErrorNode(node); }

// A byte copy stays valid because the node refers to its own data by offset, not by address.
ErrorNode* Clone(const ErrorNode* node) { return CopyErrorNode(node, node->size); }

void GetText(const ErrorNode* node, std::wstring& text) {
  text = reinterpret_cast<const wchar_t*>(Bytes(node) + TextOffset(node));
}

std::uint64_t GetNumberParam(const ErrorNode* node, const char* name) {
  const unsigned char* value = FindValue(node, name);
  // A parameter of another kind reads as 0, just like a missing one.
  if (value == nullptr || *value != 'N') return 0;
  std::uint64_t number = 0;
  // value[0] is the kind byte, so the number sits in value[1] to value[8], lowest byte first, and
  // is rebuilt from the top down.
  for (int i = 8; i > 0; --i) number = number << 8 | value[i];
  return number;
}

// Unlike other kinds, "$module" is answered from the node: the sender's module.
const char* GetTextParamA(const ErrorNode* node, const char* name) {
  const unsigned char* value = FindValue(node, name);
  return value != nullptr && *value == 'A' ? reinterpret_cast<const char*>(value + 1) : nullptr;
}

const wchar_t* GetTextParamW(const ErrorNode* node, const char* name) {
  const unsigned char* value = FindValue(node, name);
  if (value == nullptr || *value != 'W') return nullptr;
  // Alignment is counted from the node's start, as in MakeFlatNode: with a 4-byte wchar_t, a kind
  // byte at offset 101 puts the text at 104.
  std::size_t at = static_cast<std::size_t>(value - Bytes(node));
  return reinterpret_cast<const wchar_t*>(Bytes(node) + AlignWide(at + 1));
}

const char* GetParamNames(const ErrorNode* node) {
  return reinterpret_cast<const char*>(Bytes(node) + ReadU32(node, kNamesOffsetAt));
}

constexpr ErrorType kFlatKind{&Destroy,       &Clone,         &GetText,      &GetNumberParam,
                              &GetTextParamA, &GetTextParamW, &GetParamNames};

std::size_t WideBytes(const std::wstring& text) noexcept { return (text.size() + 1) * sizeof(wchar_t); }

}  // namespace

ErrorNode* MakeFlatNode(const FlatNodeParts& parts) noexcept {
  // This pass must add up the same steps as the writing below, padding included, or the copies
  // would run past the block.
  std::size_t textOffset = kValueOffsetsAt + 4 * parts.params.size();
  std::size_t namesOffset = textOffset + WideBytes(parts.text);
  std::size_t size = namesOffset + parts.names.size() + 1;
  for (const FlatParam& param : parts.params) {
    size += 1;
    if (param.kind == 'A') size += param.narrow.size() + 1;
    else if (param.kind == 'W') size = AlignWide(size) + WideBytes(param.wide);
    else size += 8;
  }
  // Every stored offset is below size, so this one check also covers the narrowing in putU32.
  if (size > UINT32_MAX) return nullptr;

  ErrorNode* node = AllocateErrorNode(size);
  if (node == nullptr) return nullptr;
  node->refCount.store(1, std::memory_order_relaxed);
  node->code = parts.code;
  node->type = &kFlatKind;
  node->location = parts.location;
  node->size = static_cast<std::uint32_t>(size);

  auto* bytes = reinterpret_cast<unsigned char*>(node);
  auto putU32 = [&](std::size_t at, std::size_t value) {
    auto v = static_cast<std::uint32_t>(value);
    std::memcpy(bytes + at, &v, 4);
  };
  node->Slots()[0] = textOffset;
  std::memcpy(bytes + textOffset, parts.text.c_str(), WideBytes(parts.text));
  putU32(kNamesOffsetAt, namesOffset);
  std::memcpy(bytes + namesOffset, parts.names.c_str(), parts.names.size() + 1);

  std::size_t at = namesOffset + parts.names.size() + 1;
  for (std::size_t i = 0; i < parts.params.size(); ++i) {
    const FlatParam& param = parts.params[i];
    // Points at the kind byte, not at the padding or text after it, so readers can check the kind
    // first.
    putU32(kValueOffsetsAt + 4 * i, at);
    bytes[at++] = static_cast<unsigned char>(param.kind);
    if (param.kind == 'A') {
      std::memcpy(bytes + at, param.narrow.c_str(), param.narrow.size() + 1);
      at += param.narrow.size() + 1;
    } else if (param.kind == 'W') {
      at = AlignWide(at);
      std::memcpy(bytes + at, param.wide.c_str(), WideBytes(param.wide));
      at += WideBytes(param.wide);
    } else {
      // Written byte by byte, so the number needs no alignment and does not depend on the host's
      // byte order.
      for (int b = 0; b < 8; ++b) bytes[at++] = static_cast<unsigned char>(param.number >> (8 * b));
    }
  }
  return node;
}

}  // namespace Common::detail
