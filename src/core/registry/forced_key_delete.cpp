/*
 * Deletes a registry key with its whole subtree, even when its permissions stand in the way. A
 * plain delete is tried first. If it fails, the current user is made owner, then granted full
 * access, and the delete is tried again. What still resists is emptied by the same routine, subkey
 * by subkey, before a last attempt.
 */
#include "core/registry/forced_key_delete.h"

#include "core/security/accounts_token.h"
#include "core/registry/registry_security_attributes.h"

namespace Windows {
namespace {

using namespace Platform::Win32;

// Registry key names have at most 255 characters, which leaves room for the terminator.
constexpr DWORD kNameLength = 256;
constexpr char kSecurityPrivilege[] = "SeSecurityPrivilege";
constexpr char kTakeOwnershipPrivilege[] = "SeTakeOwnershipPrivilege";

// The delete keeps to the caller's view, so a 32-bit request never removes
// the 64-bit key of the same name.
LSTATUS DeleteInView(HKEY parent, const std::wstring& subKey, DWORD extraAccess) {
  return GetLayerNT()->RegDeleteKeyExW(parent, subKey.c_str(), extraAccess & KEY_WOW64_RES, 0);
}

// Reports nothing to the caller: if ownership cannot be taken, the later steps fail and return
// their own code.
void TakeOwnership(HKEY parent, const std::wstring& subKey, DWORD extraAccess) {
  HKEY key = nullptr;
  if (GetLayerNT()->RegOpenKeyExW(parent, subKey.c_str(), 0, WRITE_OWNER | extraAccess, &key) != ERROR_SUCCESS)
    return;
  // Without a readable user there is no owner to set; the final delete tells.
  if (const auto user = GetTokenInformation(TokenInformationClass::TokenUser, nullptr)) {
    Platform::SecurityDescriptor owner;
    owner.owner = user->user;
    Platform::RegSetKeySecurity(key, OWNER_SECURITY_INFORMATION, owner);
  }
  Platform::RegCloseKey(key);
}

}  // namespace

DWORD DeleteRegistryKeyForced(HKEY parent, const std::wstring& subKey, DWORD extraAccess) {
  if (DeleteInView(parent, subKey, extraAccess) == ERROR_SUCCESS) return 0;

  // Ownership is taken under SeTakeOwnershipPrivilege; SeSecurityPrivilege
  // ends enabled exactly when the token holds it.
  const bool holdsSecurity = HasPrivilege(kSecurityPrivilege, nullptr, nullptr);
  EnablePrivilege(kSecurityPrivilege, nullptr, true);
  const TokenRef token = OpenCurrentToken(0, true);
  std::uint64_t takeOwnership = 0;
  const bool takeOwnershipWasEnabled = token != nullptr &&
                                       Platform::LookupPrivilegeValue(L"SeTakeOwnershipPrivilege", takeOwnership) &&
                                       token->IsPrivilegeEnabled(takeOwnership);
  const bool tookOwnershipPrivilege = EnablePrivilege(kTakeOwnershipPrivilege, nullptr, true);
  TakeOwnership(parent, subKey, extraAccess);
  // Puts the privilege back as it was, and only if enabling it worked.
  if (tookOwnershipPrivilege) EnablePrivilege(kTakeOwnershipPrivilege, nullptr, takeOwnershipWasEnabled);
  EnablePrivilege(kSecurityPrivilege, nullptr, holdsSecurity);

  HKEY key = nullptr;
  // This must follow the change of owner, since Windows lets an owner rewrite the access list even
  // when that list denies it.
  if (const LSTATUS rc = GetLayerNT()->RegOpenKeyExW(parent, subKey.c_str(), 0, WRITE_DAC | extraAccess, &key);
      rc != ERROR_SUCCESS)
    return rc;
  const SecurityAttributes fullAccess({{L"!CurUser", KEY_ALL_ACCESS, CONTAINER_INHERIT_ACE}});
  if (fullAccess.Descriptor() != nullptr)
    Platform::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, *fullAccess.Descriptor());
  Platform::RegCloseKey(key);

  if (DeleteInView(parent, subKey, extraAccess) == ERROR_SUCCESS) return 0;

  if (const LSTATUS rc = GetLayerNT()->RegOpenKeyExW(parent, subKey.c_str(), 0,
                                                     DELETE | KEY_ENUMERATE_SUB_KEYS | extraAccess, &key);
      rc != ERROR_SUCCESS)
    return rc;
  // With subkeys A, B and C where A resists, index 1 deletes B, the restart retries A, then index
  // 1 deletes C.
  for (DWORD index = 0;;) {
    wchar_t name[kNameLength] = {};
    // Reset on each pass because the call overwrites it with the length of the name found.
    DWORD length = kNameLength;
    if (GetLayerNT()->RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    // A deleted subkey shrinks the list; one that stays is stepped over.
    if (DeleteRegistryKeyForced(key, std::wstring(name, length), extraAccess) == 0)
      index = 0;
    else
      ++index;
  }
  Platform::RegCloseKey(key);
  // Fails if a subkey stayed, as Windows does not delete a key that still has subkeys.
  return DeleteInView(parent, subKey, extraAccess);
}

}  // namespace Windows
