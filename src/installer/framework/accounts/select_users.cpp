/*
 * Asks the installed directory picker for users, or users and groups, and converts the chosen
 * objects into account names. SetDirectoryObjectPicker swaps the one process-wide pointer, which
 * SelectUsers reads at the start of each call.
 */
#include "installer/framework/accounts/select_users.h"

#include <atomic>

#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

// Every scope type but the workgroup.
constexpr std::uint32_t kAllScopesButWorkgroup = 0x37F;
// Starting scope, WinNT paths (also for downlevel built-in accounts), users
// in the default filter; groups add groups to it.
constexpr std::uint32_t kUserScopeFlags = 0x63;
// The user flags plus the bit for groups: 0x63 + 0x80 = 0xE3.
constexpr std::uint32_t kUserAndGroupScopeFlags = 0xE3;
constexpr std::uint32_t kUplevelUsers = 0x2;
constexpr std::uint32_t kUplevelUsersAndGlobalGroups = 0x82;
constexpr std::uint32_t kDownlevelUsers = 0x80000001;
// Users and global groups, without the built-in groups.
constexpr std::uint32_t kDownlevelUsersAndGlobalGroups = 0x80008005;

// Atomic, so it can be swapped while another thread reads it; the picker must still outlive any
// call already using it.
std::atomic<DirectoryObjectPicker*> installedPicker{nullptr};

}  // namespace

DirectoryObjectPicker* SetDirectoryObjectPicker(DirectoryObjectPicker* picker) {
  return installedPicker.exchange(picker);
}

std::wstring AccountFromAdsPath(const std::wstring& adsPath) {
  const std::size_t last = adsPath.rfind(L'/');
  // With last at 0, last - 1 would wrap to the largest size_t and the second search would cover
  // the whole string again.
  if (last == std::wstring::npos || last == 0) throw MakeInternalError(COMMON_ERROR_LOCATION);
  const std::size_t before = adsPath.rfind(L'/', last - 1);
  if (before == std::wstring::npos) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return adsPath.substr(before + 1, last - before - 1) + L'\\' + adsPath.substr(last + 1);
}

bool SelectUsers(Platform::HWND parent, std::vector<SelectedUser>& users, bool includeGroups, bool multipleSelection) {
  // Loaded once, so the pointer tested for null is the one that is called.
  DirectoryObjectPicker* picker = installedPicker.load();
  if (!picker) return false;
  DirectoryPickerRequest request;
  request.scopeTypes = kAllScopesButWorkgroup;
  request.scopeFlags = includeGroups ? kUserAndGroupScopeFlags : kUserScopeFlags;
  request.uplevelFilter = includeGroups ? kUplevelUsersAndGlobalGroups : kUplevelUsers;
  request.downlevelFilter = includeGroups ? kDownlevelUsersAndGlobalGroups : kDownlevelUsers;
  request.multipleSelection = multipleSelection;
  std::vector<DirectoryPickerItem> chosen;
  if (!picker->Invoke(parent, request, chosen)) return false;
  users.clear();
  for (const DirectoryPickerItem& item : chosen) {
    users.push_back({item.name, AccountFromAdsPath(item.adsPath), item.upn});
  }
  return true;
}

}  // namespace EnterpriseInstaller
