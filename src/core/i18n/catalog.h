#pragma once

// The message catalog: every user-visible text, addressed by a key
// (Common::Msg::KEY from core/message_keys.h).
//
// A catalog block (a ".msg" entry or the built-in English one), all integers
// little-endian u32: total size, message-set id 5088, one self-relative text
// offset per key (slot i at 8 + 4 * i), then NUL-terminated UTF-16LE texts.
// In memory a catalog is kept in its wide form (MessageCatalog); catalogs are
// never freed, so a text pointer handed out stays valid until the process ends.

#include "core/message_keys.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

inline constexpr std::uint32_t kMessageSetId = 5088;

// A catalog ready for lookups. Immutable once made.
struct MessageCatalog {
  // Every text of the catalog lies in [textsBegin, textsEnd).
  const wchar_t* textsBegin;
  const wchar_t* textsEnd;
  // One text per key index.
  const wchar_t* const* slots;
  std::uint32_t slotCount;

  const wchar_t* Text(MessageKey key) const noexcept { return slots[(key - 8) / 4]; }
  // Whether the address lies in this catalog's texts.
  bool Contains(const void* address) const noexcept {
    const auto* p = static_cast<const char*>(address);
    return p >= reinterpret_cast<const char*>(textsBegin) &&
           p < reinterpret_cast<const char*>(textsEnd);
  }
};

// The text of the key in the current catalog. The first call after a load hook
// was registered runs the hook, keeping the caller's last Windows error.
// Never fails.
const wchar_t* GetLocalizedString(MessageKey key) noexcept;

// The catalog GetLocalizedString reads, and the built-in English one.
const MessageCatalog& GetCurrentCatalog() noexcept;
const MessageCatalog& GetBuiltinCatalog() noexcept;

// Makes a catalog current (a single pointer store; readers take no lock).
void SetCurrentCatalog(const MessageCatalog& catalog) noexcept;

// Whether the address lies in the current catalog's texts (error makers store
// such texts by address instead of copying them).
bool IsCatalogText(const void* address) noexcept;

// Checks a catalog block read from outside: at least the header, first field
// equal to `size`, id 5088, room for `slotCount` slots, and every slot pointing
// past that table to a text whose terminator lies inside the block.
bool IsValidCatalog(const void* data, std::size_t size,
                    std::uint32_t slotCount = Msg::kCount) noexcept;

// The wide form of a block that passes IsValidCatalog with Msg::kCount slots;
// null when it does not or memory runs out. Kept until the process ends.
const MessageCatalog* LoadCatalog(const void* data, std::size_t size) noexcept;

// Copies the text of `key` out of a block that passes IsValidCatalog, without
// keeping the block; false (text untouched) when the block fails the check
// or the key is not one of this build.
bool ReadCatalogText(const void* data, std::size_t size, MessageKey key, std::wstring& text);

// Registers the loader of the UI language's catalog; it runs once, on the
// next GetLocalizedString. Null cancels a pending hook.
using CatalogLoadHook = void (*)();
void SetCatalogLoadHook(CatalogLoadHook hook) noexcept;

}  // namespace Common
