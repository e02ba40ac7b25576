/*
 * Builds, checks and walks item lists, the byte form of a place in the shell namespace, and turns
 * them into Windows paths. A list is a run of size-prefixed items closed by a two-byte zero;
 * ILGetSize checks that framing, and ReadItems relies on it before decoding. Resolve starts at the
 * desktop and feeds the decoded items one by one to Step, where the place reached so far decides
 * which kinds may follow.
 */
#include "platform/linux/shell/shell_items.h"

#include <algorithm>
#include <cstring>

#include "platform/security/accounts.h"
#include "platform/machine/environment.h"
#include "platform/security/token.h"
#include "platform/machine/version_info.h"

namespace Platform {

namespace {

using ShellItems::Item;
using ShellItems::Kind;

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

bool KnownKind(std::uint8_t kind) {
  switch (static_cast<Kind>(kind)) {
    case Kind::Root:
    case Kind::Drive:
    case Kind::Folder:
    case Kind::File:
    case Kind::Server:
    case Kind::Share: return true;
  }
  return false;
}

// Payload bytes to the item's text; nullopt when they do not fit its kind.
std::optional<std::wstring> DecodeText(Kind kind, const std::uint8_t* payload, std::size_t count) {
  std::wstring text;
  // Root and drive payloads hold one byte per character. A drive must be exactly one byte, so Step
  // can read text[0] of a decoded item.
  if (kind == Kind::Root || kind == Kind::Drive) {
    if (count == 0 || (kind == Kind::Drive && count != 1)) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) text.push_back(static_cast<wchar_t>(payload[i]));
    return text;
  }
  if (count == 0 || count % 2 != 0) return std::nullopt;
  for (std::size_t i = 0; i < count; i += 2) text.push_back(static_cast<wchar_t>(ReadU16(payload + i)));
  return text;
}

}  // namespace

// Follows the size fields and returns the total length including the terminator, or 0 when an item
// overruns the buffer or no terminator is found. For 05 00 31 61 00 00 00 it steps from 0 to 5,
// reads zero there and returns 7. An empty list gives 2, which leaves 0 free to mean malformed.
std::uint32_t ILGetSize(const std::uint8_t* list, std::size_t available) {
  std::size_t offset = 0;
  while (offset + 2 <= available) {
    const std::uint16_t size = ReadU16(list + offset);
    if (size == 0) return static_cast<std::uint32_t>(offset + 2);
    if (size < 2 || size > available - offset) return 0;
    offset += size;
  }
  return 0;
}

// Bytes after the terminator do not count. A malformed list equals nothing, not even itself.
bool ILIsEqual(const ItemIdList& a, const ItemIdList& b) {
  const std::uint32_t sizeA = ILGetSize(a), sizeB = ILGetSize(b);
  return sizeA != 0 && sizeA == sizeB && std::memcmp(a.data(), b.data(), sizeA) == 0;
}

// The offset where the last item starts is also the length of the parent's items, which suits
// ILPrefix. Empty and single-item lists both give 0.
std::size_t ILFindLastID(const ItemIdList& list) {
  std::size_t offset = 0, last = 0;
  while (offset + 2 <= list.size()) {
    const std::uint16_t size = ReadU16(list.data() + offset);
    if (size < 2 || size > list.size() - offset) break;
    last = offset;
    offset += size;
  }
  return last;
}

// The cut must fall on an item boundary, or the new terminator lands inside an item.
ItemIdList ILPrefix(const ItemIdList& list, std::size_t bytes) {
  ItemIdList prefix(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(bytes, list.size())));
  prefix.insert(prefix.end(), {0, 0});
  return prefix;
}

// Drops the first terminator and keeps the second: two lists of 7 bytes give 5 + 7 = 12. A
// malformed list on either side counts as empty, so the result still ends properly.
ItemIdList ILCombine(const ItemIdList& first, const ItemIdList& second) {
  const std::uint32_t firstSize = ILGetSize(first), secondSize = ILGetSize(second);
  ItemIdList combined(first.begin(), first.begin() + (firstSize >= 2 ? firstSize - 2 : 0));
  if (secondSize != 0) {
    combined.insert(combined.end(), second.begin(), second.begin() + secondSize);
  } else {
    combined.insert(combined.end(), {0, 0});
  }
  return combined;
}

ItemIdList ILEmpty() { return ItemIdList{0, 0}; }

// At the end the item is left untouched, and further calls keep returning S_FALSE.
HRESULT ShellEnumerator::Next(ItemIdList& item) {
  if (next_ >= items_.size()) return Hr::S_FALSE;
  item = items_[next_++];
  return Hr::S_OK;
}

namespace ShellItems {

std::wstring ExpandVariables(const wchar_t* text) {
  std::wstring buffer(260, L'\0');
  std::uint32_t needed = ExpandEnvironmentStrings(text, buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  // A buffer that is too small makes the call report the size it needs, terminator included. The
  // size is tested again afterwards because a variable may grow between the two calls.
  if (needed > buffer.size()) {
    buffer.assign(needed, L'\0');
    needed = ExpandEnvironmentStrings(text, buffer.data(), needed);
  }
  if (needed == 0 || needed > buffer.size()) return {};
  buffer.resize(needed - 1);
  // Undefined names stay in the text with their percent signs, so a remaining % means failure. A
  // literal % therefore gives an empty result too.
  return buffer.find(L'%') == std::wstring::npos ? buffer : std::wstring();
}

const wchar_t* NetworkGuid() { return (GetVersion() & 0xFF) >= 6 ? kNetworkGuid : kOldNetworkGuid; }

ItemIdList MakeItem(Kind kind, std::wstring_view text) {
  const bool narrow = kind == Kind::Root || kind == Kind::Drive;
  const std::size_t payload = narrow ? text.size() : text.size() * 2;
  // The size counts its own two bytes, the kind byte and the payload, but not the terminator. A
  // folder named "a" gives 3 + 2 = 5, stored as 05 00 31 61 00 and then 00 00.
  const std::size_t size = 3 + payload;
  if (text.empty() || size > 0xFFFF) return {};
  ItemIdList item{static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8),
                  static_cast<std::uint8_t>(kind)};
  for (const wchar_t unit : text) {
    item.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    if (!narrow) item.push_back(static_cast<std::uint8_t>((unit >> 8) & 0xFF));
  }
  item.insert(item.end(), {0, 0});
  return item;
}

std::optional<std::vector<Item>> ReadItems(const ItemIdList& list) {
  // This check bounds the loop below, which reads sizes without looking at the list's length.
  if (ILGetSize(list) == 0) return std::nullopt;
  std::vector<Item> items;
  std::size_t offset = 0;
  for (std::uint16_t size; (size = ReadU16(list.data() + offset)) != 0; offset += size) {
    // Three bytes are the least that hold a size and a kind; a smaller size would make size - 3u
    // wrap around.
    if (size < 3 || !KnownKind(list[offset + 2])) return std::nullopt;
    const auto kind = static_cast<Kind>(list[offset + 2]);
    auto text = DecodeText(kind, list.data() + offset + 3, size - 3u);
    if (!text) return std::nullopt;
    items.push_back(Item{kind, std::move(*text)});
  }
  return items;
}

bool IsValidName(std::wstring_view name) {
  if (name.empty() || name == L"." || name == L"..") return false;
  return std::none_of(name.begin(), name.end(), [](wchar_t c) {
    return c < 32 || std::wstring_view(L"<>:\"|?*\\/").find(c) != std::wstring_view::npos;
  });
}

bool IsContainer(Place place) { return place != Place::File; }

bool InFileSystem(Place place) {
  switch (place) {
    case Place::Desktop:
    case Place::Documents:
    case Place::Drive:
    case Place::Share:
    case Place::Folder:
    case Place::File: return true;
    default: return false;
  }
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
  if (!folder.empty() && folder.back() == L'\\') return folder + name;
  return folder + L"\\" + name;
}

std::wstring UserFolder(std::wstring_view relative) {
  const TokenRef token = GetEffectiveToken();
  AccountName account;
  if (!token || !LookupAccountSid(nullptr, token->User(), account)) return {};
  const std::wstring drive = ExpandVariables(L"%SystemDrive%");
  if (drive.empty()) return {};
  std::wstring path = drive + L"\\Users\\" + account.name;
  if (!relative.empty()) path = JoinPath(path, std::wstring(relative));
  return path;
}

std::optional<Location> Step(const Location& parent, const Item& item) {
  // Named items never lead anywhere but one level down.
  if (item.kind != Kind::Root && item.kind != Kind::Drive && !IsValidName(item.text)) return std::nullopt;
  const bool fileSystemItem = item.kind == Kind::Folder || item.kind == Kind::File;
  const Place child = item.kind == Kind::Folder ? Place::Folder : Place::File;
  switch (parent.place) {
    case Place::Desktop:
      if (item.kind == Kind::Root) {
        // GUID texts are compared exactly, so lower case does not match. Both network GUIDs are
        // accepted whatever the Windows version.
        if (item.text == kComputerGuid) return Location{Place::Computer, {}};
        if (item.text == kNetworkGuid || item.text == kOldNetworkGuid) return Location{Place::Network, {}};
        if (item.text == kDocumentsGuid) {
          std::wstring documents = UserFolder(L"Documents");
          if (documents.empty()) return std::nullopt;
          return Location{Place::Documents, std::move(documents)};
        }
        return std::nullopt;
      }
      // The desktop path is empty when the account lookup failed; joining a name to it would give
      // "\name", which belongs to no drive.
      if (!fileSystemItem || parent.path.empty()) return std::nullopt;
      return Location{child, JoinPath(parent.path, item.text)};
    case Place::Computer:
      if (item.kind != Kind::Drive || item.text[0] < L'A' || item.text[0] > L'Z') return std::nullopt;
      return Location{Place::Drive, item.text + L":\\"};
    case Place::Network:
      if (item.kind != Kind::Server) return std::nullopt;
      return Location{Place::Server, L"\\\\" + item.text};
    case Place::Server:
      if (item.kind != Kind::Share) return std::nullopt;
      return Location{Place::Share, JoinPath(parent.path, item.text)};
    case Place::Documents:
    case Place::Drive:
    case Place::Share:
    case Place::Folder:
      if (!fileSystemItem) return std::nullopt;
      return Location{child, JoinPath(parent.path, item.text)};
    case Place::File: return std::nullopt;
  }
  return std::nullopt;
}

// An empty list returns the base itself. The first item that Step refuses ends the walk, so no
// partial place comes back.
std::optional<Location> ResolveFrom(const Location& base, const ItemIdList& relative) {
  auto items = ReadItems(relative);
  if (!items) return std::nullopt;
  std::optional<Location> at = base;
  for (const Item& item : *items) {
    at = Step(*at, item);
    if (!at) return std::nullopt;
  }
  return at;
}

// A failed account lookup leaves the desktop path empty but does not stop the walk: the computer
// and the network still resolve.
std::optional<Location> Resolve(const ItemIdList& absolute) {
  return ResolveFrom(Location{Place::Desktop, UserFolder(L"Desktop")}, absolute);
}

}  // namespace ShellItems

}  // namespace Platform
