/*
 * Checks that forced deletion removes registry trees whose security settings shut out the caller,
 * and that it goes no further than it has to. The tests create keys under HKLM, hand some of them
 * to SYSTEM with Lock, then delete and look at what is left. They also watch SeSecurityPrivilege,
 * which shows whether the deletion had to go beyond an ordinary delete. Keys are prepared under
 * the test's own account; where a weaker user is needed, impersonation covers only the deletion
 * and the privilege check after it.
 */
#include "core/registry/forced_key_delete.h"

#include <gtest/gtest.h>

#include "core/security/accounts_token.h"
#include "core/registry/registry_functions.h"
#include "platform/security/accounts.h"
#include "support/machine_fixture.h"

using namespace Windows;
using namespace Platform::Win32;
using Platform::HKEY_LOCAL_MACHINE;

namespace {

const Platform::Sid kSystem = Platform::CreateWellKnownSid(Platform::WellKnownSid::LocalSystem);
const Platform::Sid kUsers = Platform::CreateWellKnownSid(Platform::WellKnownSid::BuiltinUsers);

bool Exists(const wchar_t* path) {
  bool exists = false;
  Common::RegKeyExists(HKEY_LOCAL_MACHINE, path, exists);
  return exists;
}

// Creates missing parent keys too, so naming the deepest key is enough to build a branch.
void Make(const wchar_t* path) {
  std::unique_ptr<Common::RegKey> key;
  ASSERT_FALSE(Common::CreateRegSubkey(HKEY_LOCAL_MACHINE, path, key).IsSet());
}

// Gives the key to SYSTEM alone (owner and DACL), as other software leaves keys.
void Lock(const wchar_t* path, const std::vector<Platform::Ace>& dacl) {
  // Windows lets a caller assign ownership to another account only with SeRestorePrivilege
  // enabled. It is switched off again at the end so that the deletion under test does not start
  // with it.
  ASSERT_TRUE(EnablePrivilege("SeRestorePrivilege", nullptr, true));
  HKEY key = nullptr;
  // The handle asks for just the two rights that changing the DACL and the owner need.
  ASSERT_EQ(Platform::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, WRITE_DAC | WRITE_OWNER, &key), 0u);
  ASSERT_EQ(Platform::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | OWNER_SECURITY_INFORMATION,
                                        Platform::SecurityDescriptor{kSystem, dacl}),
            0u);
  Platform::RegCloseKey(key);
  ASSERT_TRUE(EnablePrivilege("SeRestorePrivilege", nullptr, false));
}

// Looks the privilege up by its LUID in the token. The result is false both when the privilege is
// held but disabled and when the token does not have it.
bool SecurityPrivilegeEnabled() {
  const auto info = GetTokenInformation(TokenInformationClass::TokenPrivileges, nullptr);
  std::uint64_t luid = 0;
  Platform::LookupPrivilegeValue(L"SeSecurityPrivilege", luid);
  for (const auto& p : info->privileges)
    if (p.luid == luid) return (p.attributes & SE_PRIVILEGE_ENABLED) != 0;
  return false;
}

TEST(ForcedKeyDelete, AnOrdinaryKeyGoesWithoutTouchingPrivileges) {
  TestMachine machine;
  Make(L"SOFTWARE\\Plain\\Child");
  // Checked before and after the deletion, so the test shows that the simple path leaves the token
  // as it was.
  EXPECT_FALSE(SecurityPrivilegeEnabled());
  EXPECT_EQ(DeleteRegistryKeyForced(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Plain\\Child", KEY_WOW64_64KEY), 0u);
  EXPECT_FALSE(Exists(L"SOFTWARE\\Plain\\Child"));
  EXPECT_FALSE(SecurityPrivilegeEnabled());
  EXPECT_EQ(DeleteRegistryKeyForced(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Plain\\Missing", 0), ERROR_FILE_NOT_FOUND);
}

TEST(ForcedKeyDelete, AnAdministratorRemovesAProtectedTree) {
  TestMachine machine;
  const std::vector<Platform::Ace> systemOnly{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, kSystem}};
  // Creating the two leaves also creates Guarded and A. The loop after this one locks all four
  // keys, because each has its own owner and DACL.
  for (const wchar_t* path : {L"SOFTWARE\\Guarded\\A\\Deep", L"SOFTWARE\\Guarded\\B"}) Make(path);
  for (const wchar_t* path : {L"SOFTWARE\\Guarded\\A\\Deep", L"SOFTWARE\\Guarded\\A", L"SOFTWARE\\Guarded\\B",
                              L"SOFTWARE\\Guarded"})
    Lock(path, systemOnly);
  Common::RegValueData value;
  // The normal deletion has to fail first; otherwise the forced one below would prove nothing.
  EXPECT_EQ(Common::RegistryDeleteSubkey(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Guarded").GetCode(),
            Common::kRegistrySubkeyDeleteFailed);

  std::unique_ptr<Common::WinRegKey> software;
  ASSERT_FALSE(Common::OpenRegKey(software, HKEY_LOCAL_MACHINE, L"SOFTWARE", false).IsSet());
  EXPECT_FALSE(software->DeleteSubkeyForced(L"Guarded", KEY_WOW64_64KEY).IsSet());
  EXPECT_FALSE(Exists(L"SOFTWARE\\Guarded"));
  // The token holds SeSecurityPrivilege, so it ends enabled.
  EXPECT_TRUE(SecurityPrivilegeEnabled());
}

TEST(ForcedKeyDelete, WhatCannotBeTakenStaysAndTheFinalDeleteTells) {
  TestMachine machine;
  // This account is a member of Users alone, so it cannot take over keys the way an administrator
  // can.
  ASSERT_EQ(Platform::AddLocalUser(L"plain", L"Pass-1234", {L"Users"}), 0u);
  // Users may delete everything here except the "Kept" branch.
  const std::vector<Platform::Ace> usersMayDelete{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, kSystem},
                                                  {ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, kUsers}};
  for (const wchar_t* path : {L"SOFTWARE\\Mixed\\Gone1", L"SOFTWARE\\Mixed\\Kept\\Inside", L"SOFTWARE\\Mixed\\Gone2"})
    Make(path);
  // Mixed, Gone1 and Gone2 give Users full access, while Kept is left to SYSTEM. One call thus
  // meets both branches that it can delete and one that it cannot.
  for (const wchar_t* path : {L"SOFTWARE\\Mixed", L"SOFTWARE\\Mixed\\Gone1", L"SOFTWARE\\Mixed\\Gone2"})
    Lock(path, usersMayDelete);
  Lock(L"SOFTWARE\\Mixed\\Kept", {{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, kSystem}});

  Platform::TokenRef user;
  ASSERT_TRUE(Platform::LogonUser(L"plain", nullptr, L"Pass-1234", user));
  // Impersonation starts only now, because the plain user could not have set up the keys above.
  ASSERT_TRUE(Platform::ImpersonateLoggedOnUser(user));
  const DWORD rc = DeleteRegistryKeyForced(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Mixed", KEY_WOW64_64KEY);
  EXPECT_FALSE(SecurityPrivilegeEnabled());
  // The key checks below must run with the test's own rights again, so the result code is saved
  // before this point.
  Platform::RevertToSelf();
  // The code belongs to Mixed itself, which cannot go while Kept is still below it. The refusal at
  // Kept does not save its siblings: Gone1 and Gone2 are deleted.
  EXPECT_EQ(rc, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(Exists(L"SOFTWARE\\Mixed\\Gone1"));
  EXPECT_FALSE(Exists(L"SOFTWARE\\Mixed\\Gone2"));
  EXPECT_TRUE(Exists(L"SOFTWARE\\Mixed\\Kept\\Inside"));
}

TEST(ForcedKeyDelete, KeepsToTheViewItIsGiven) {
  TestMachine machine;
  Make(L"SOFTWARE\\Twin");
  std::unique_ptr<Common::RegKey> key32;
  std::unique_ptr<Common::WinRegKey> software32;
  // The last argument, 3, selects the 32-bit view, so the second Twin is stored under WOW6432Node
  // and not beside the first.
  ASSERT_FALSE(Common::OpenRegKey(software32, HKEY_LOCAL_MACHINE, L"SOFTWARE", false, 3).IsSet());
  ASSERT_FALSE(software32->CreateSubkey(L"Twin", key32).IsSet());
  EXPECT_EQ(DeleteRegistryKeyForced(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Twin", KEY_WOW64_32KEY), 0u);
  EXPECT_TRUE(Exists(L"SOFTWARE\\Twin"));
  EXPECT_FALSE(Exists(L"SOFTWARE\\WOW6432Node\\Twin"));
}

}  // namespace
