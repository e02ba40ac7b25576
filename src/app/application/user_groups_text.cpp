/*
 * Lists a user's local groups as one text, turning a lookup error into the same empty result as a
 * user in no group.
 */
#include "app/application/user_groups_text.h"

#include <vector>

#include "core/security/accounts.h"

namespace OrvaInstaller {

std::wstring GetUserGroupsText(const std::wstring& userName) {
  std::vector<std::wstring> groups;
  if (Windows::LocalUserGroupList(nullptr, userName, groups).IsSet()) return std::wstring();
  std::wstring text;
  for (const std::wstring& group : groups) {
    if (!text.empty()) text += L',';
    text += group;
  }
  return text;
}

}  // namespace OrvaInstaller
