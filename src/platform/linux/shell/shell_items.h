#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell/shell.h"

// The items of the emulated shell namespace and the places they lead to.
// An item is its size, a kind byte and the kind's payload: the GUID text of a
// desktop folder in ASCII, a drive letter, or a name in UTF-16LE units.
namespace Platform::ShellItems {

enum class Kind : std::uint8_t {
  Root = 0x1F,
  Drive = 0x2F,
  Folder = 0x31,
  File = 0x32,
  Server = 0x42,
  Share = 0x43,
};

enum class Place { Desktop, Computer, Network, Documents, Drive, Server, Share, Folder, File };

// Where a list leads: the place and its Windows path ("C:\", "C:\a",
// "\\server", "\\server\share"; the desktop folder for the desktop, the
// documents folder for the documents; empty for the computer and the
// network).
struct Location {
  Place place = Place::Desktop;
  std::wstring path;
};

struct Item {
  Kind kind;
  std::wstring text;  // the GUID text, the letter, or the name
};

// The desktop folders and their GUID texts ("{...}", upper case).
inline constexpr wchar_t kComputerGuid[] = L"{20D04FE0-3AEA-1069-A2D8-08002B30309D}";
inline constexpr wchar_t kNetworkGuid[] = L"{F02C1A0D-BE21-4350-88B0-7367FC96EF3C}";
inline constexpr wchar_t kOldNetworkGuid[] = L"{208D2C60-3AEA-1069-A2D7-08002B30309D}";
inline constexpr wchar_t kDocumentsGuid[] = L"{450D8FBA-AD25-11D0-98A8-0800361B1103}";
// The network folder of this Windows version: the older one before Vista.
const wchar_t* NetworkGuid();

// One item as a relative list (with the terminator); empty when the text is
// too long for an item.
ItemIdList MakeItem(Kind kind, std::wstring_view text);
// The items of a well-formed list; nullopt for a malformed one.
std::optional<std::vector<Item>> ReadItems(const ItemIdList& list);

// The place an item leads to from `parent`; nullopt when it cannot lie there.
std::optional<Location> Step(const Location& parent, const Item& item);
// The place of an absolute list; nullopt when it leads nowhere. The
// desktop's own path needs the account, so it may fail too.
std::optional<Location> Resolve(const ItemIdList& absolute);
// The place of a relative list under `base`.
std::optional<Location> ResolveFrom(const Location& base, const ItemIdList& relative);

// The text with its %NAME% references expanded; empty when one is undefined.
std::wstring ExpandVariables(const wchar_t* text);
// The desktop folder, the documents folder: per-user folders of the
// effective token's account; empty when there is no account.
std::wstring UserFolder(std::wstring_view relative);

// Whether a name can be one element of a path: no separators, "." or "..",
// and none of the characters Windows refuses in names.
bool IsValidName(std::wstring_view name);
bool IsContainer(Place place);
// Whether the place lies in the file system (a path the file system opens).
bool InFileSystem(Place place);
// The Windows path joined with a name ("C:\" + "a" gives "C:\a").
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);

}  // namespace Platform::ShellItems
