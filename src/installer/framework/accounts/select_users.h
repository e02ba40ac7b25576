#pragma once

// The directory object picker through which the user picks a logon account
// instead of typing it. The picker itself is a facility of the desktop: the
// program (or a test) installs one with SetDirectoryObjectPicker; without one
// nothing is shown and SelectUsers answers false, as when the picker cannot
// run. SelectUsers describes what may be picked (users, optionally global
// groups, every scope but the workgroup) and turns each picked object's
// WinNT path into the DOMAIN\user form.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/window_link.h"

namespace EnterpriseInstaller {

struct SelectedUser {
  std::wstring name;     // display name, as the picker gives it
  std::wstring account;  // DOMAIN\user from the last two segments of the WinNT path
  std::wstring upn;      // user principal name; empty when the object has none
};

// What the picker is asked to offer, in the values of the Windows picker's
// scope description.
struct DirectoryPickerRequest {
  std::uint32_t scopeTypes = 0;
  std::uint32_t scopeFlags = 0;
  std::uint32_t uplevelFilter = 0;
  std::uint32_t downlevelFilter = 0;
  bool multipleSelection = false;
};

struct DirectoryPickerItem {
  std::wstring name;
  std::wstring adsPath;  // "WinNT://DOMAIN/user"
  std::wstring upn;
};

class DirectoryObjectPicker {
 public:
  DirectoryObjectPicker() = default;
  DirectoryObjectPicker(const DirectoryObjectPicker&) = delete;
  DirectoryObjectPicker& operator=(const DirectoryObjectPicker&) = delete;
  virtual ~DirectoryObjectPicker() = default;

  // Shows the picker owned by `parent`, modally. True when the user confirmed
  // a choice (`chosen` then holds it in the picker's order); false when it was
  // cancelled or could not run. May raise Common::Error.
  virtual bool Invoke(Platform::HWND parent, const DirectoryPickerRequest& request,
                      std::vector<DirectoryPickerItem>& chosen) = 0;
};

// Installs the process's picker (not owned; null: none) and answers the
// previous one.
DirectoryObjectPicker* SetDirectoryObjectPicker(DirectoryObjectPicker* picker);

// True with `users` holding exactly the chosen objects; false with `users`
// untouched when the picker was cancelled or did not run. A path without two
// "/" before its last segment raises 0x624E20 ("An internal error."); `users`
// may then hold the entries before it.
bool SelectUsers(Platform::HWND parent, std::vector<SelectedUser>& users, bool includeGroups, bool multipleSelection);

// "WinNT://CONTOSO/jsmith" -> "CONTOSO\jsmith"; raises 0x624E20 as above.
std::wstring AccountFromAdsPath(const std::wstring& adsPath);

}  // namespace EnterpriseInstaller
