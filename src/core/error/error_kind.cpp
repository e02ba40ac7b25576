#include "core/error/error_kind.h"

#include "core/i18n/catalog.h"
#include "core/error/error_node.h"

#include <cstring>
#include <cwchar>

namespace Common {
namespace {

const ErrorKind& KindOf(const ErrorNode* node) noexcept {
  return *static_cast<const ErrorKind*>(node->type);
}

std::size_t AlignUp(std::size_t value, std::size_t alignment) noexcept {
  return (value + alignment - 1) / alignment * alignment;
}

// One slot's value as stored: a text (null for none) or a number.
struct SlotValue {
  const void* text = nullptr;
  bool wide = false;
  std::uint64_t number = 0;

  // Bytes of the inline copy, terminator included.
  std::size_t TextBytes() const noexcept {
    if (text == nullptr) return 0;
    if (wide) return (std::wcslen(static_cast<const wchar_t*>(text)) + 1) * sizeof(wchar_t);
    return std::strlen(static_cast<const char*>(text)) + 1;
  }
};

// Where each text goes: by address when it lies in the current catalog and
// that address cannot be mistaken for an offset into the node, else inline.
struct Layout {
  static constexpr std::size_t kMaxSlots = ErrorKind::kMaxSlots;
  bool inlineText[kMaxSlots] = {};
  std::size_t size = 0;
};

bool PlanLayout(const SlotValue* values, std::size_t count, Layout& layout) noexcept {
  bool byAddress[Layout::kMaxSlots] = {};
  std::size_t fixed = sizeof(ErrorNode) + 8 * count;
  for (std::size_t i = 0; i < count; ++i) {
    byAddress[i] = values[i].text != nullptr && IsCatalogText(values[i].text);
  }
  // Copying a text only grows the node, so repeat until no address falls below the size.
  for (bool changed = true; changed;) {
    std::size_t size = fixed;
    for (std::size_t i = 0; i < count; ++i) {
      layout.inlineText[i] = values[i].text != nullptr && !byAddress[i];
      if (!layout.inlineText[i]) continue;
      if (values[i].wide) size = AlignUp(size, alignof(wchar_t));
      size += values[i].TextBytes();
      if (size > UINT32_MAX) return false;
    }
    layout.size = size;
    changed = false;
    for (std::size_t i = 0; i < count; ++i) {
      if (byAddress[i] && reinterpret_cast<std::uintptr_t>(values[i].text) < size) {
        byAddress[i] = false;
        changed = true;
      }
    }
  }
  return true;
}

// The slot of a parameter with this name and slot letter, or null.
const std::uint64_t* ParamSlot(const ErrorNode* node, const char* name, char type) noexcept {
  const ErrorKind& kind = KindOf(node);
  int index = detail::FindParamName(kind.ParamNames(), name);
  if (index < 0) return nullptr;
  std::size_t slot = static_cast<std::size_t>(index) + (kind.HasText() ? 1 : 0);
  if (slot >= std::strlen(kind.SlotTypes()) || kind.SlotTypes()[slot] != type) return nullptr;
  return node->Slots() + slot;
}

}  // namespace

Error ErrorKind::Make(ErrorLocation location, std::uint32_t code,
                      std::initializer_list<ErrorParam> given) const noexcept {
  if (code == 0) return Error();
  std::size_t count = std::strlen(slotTypes_);  // at most kMaxSlots: checked when the kind was made

  // Values that do not match their slot are stored empty.
  SlotValue values[Layout::kMaxSlots];
  const ErrorParam* next = given.begin();
  for (std::size_t i = 0; i < count; ++i, ++next) {
    values[i].wide = slotTypes_[i] == 'W';
    if (next >= given.end() || next->Type() != slotTypes_[i]) continue;
    values[i].number = next->Number();
    values[i].text = values[i].wide ? static_cast<const void*>(next->Wide()) : next->Narrow();
  }

  Layout layout;
  if (!PlanLayout(values, count, layout)) return detail::OutOfMemoryError();
  ErrorNode* node = detail::AllocateErrorNode(layout.size);
  if (node == nullptr) return detail::OutOfMemoryError();
  node->refCount.store(1, std::memory_order_relaxed);
  node->code = code;
  node->type = this;
  node->location = location;
  node->size = static_cast<std::uint32_t>(layout.size);

  auto* bytes = reinterpret_cast<unsigned char*>(node);
  std::size_t offset = sizeof(ErrorNode) + 8 * count;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t& slot = node->Slots()[i];
    const SlotValue& value = values[i];
    if (slotTypes_[i] == 'N') {
      slot = value.number;
    } else if (layout.inlineText[i]) {
      if (value.wide) offset = AlignUp(offset, alignof(wchar_t));
      std::size_t length = value.TextBytes();
      std::memcpy(bytes + offset, value.text, length);
      slot = offset;
      offset += length;
    } else {
      slot = reinterpret_cast<std::uintptr_t>(value.text);
    }
  }
  return Error::Adopt(node);
}

void ErrorKind::DestroyNode(ErrorNode* node) {
  if (node != Error::GetOutOfMemoryNode()) detail::FreeErrorNode(node);
}

ErrorNode* ErrorKind::CloneNode(const ErrorNode* node) {
  return detail::CopyErrorNode(node, node->size);
}

void ErrorKind::GetNodeText(const ErrorNode* node, std::wstring& text) {
  text.clear();
  const ErrorKind& kind = KindOf(node);
  if (!kind.HasText()) return;
  const void* stored = detail::ResolveTextSlot(node, node->Slots()[0]);
  if (stored == nullptr) return;
  if (kind.SlotTypes()[0] == 'W') {
    text = static_cast<const wchar_t*>(stored);
    return;
  }
  // Narrow own texts are widened byte by byte, without decoding.
  for (const auto* p = static_cast<const unsigned char*>(stored); *p != 0; ++p) text.push_back(*p);
}

std::uint64_t ErrorKind::GetNumber(const ErrorNode* node, const char* name) {
  const std::uint64_t* slot = ParamSlot(node, name, 'N');
  return slot != nullptr ? *slot : 0;
}

const char* ErrorKind::GetTextA(const ErrorNode* node, const char* name) {
  const std::uint64_t* slot = ParamSlot(node, name, 'A');
  if (slot == nullptr) return GetModuleParam(node, name);
  return static_cast<const char*>(detail::ResolveTextSlot(node, *slot));
}

const wchar_t* ErrorKind::GetTextW(const ErrorNode* node, const char* name) {
  const std::uint64_t* slot = ParamSlot(node, name, 'W');
  return slot != nullptr ? static_cast<const wchar_t*>(detail::ResolveTextSlot(node, *slot)) : nullptr;
}

const char* ErrorKind::GetNames(const ErrorNode* node) { return KindOf(node).ParamNames(); }

}  // namespace Common
