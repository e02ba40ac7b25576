/*
 * Checks SID text, account lookup, status translation, privileges and shutdown against a
 * TestMachine. Most tests build the machine first, with a named profile or the default one,
 * because the calls under test take their answers from its state. Where a call reports through the
 * last error, the test reads Platform::GetLastError() straight after it, before another call can
 * replace the code. The shutdown tests judge the result by the requests the platform recorded, not
 * only by the returned code.
 */
#include "core/security/accounts.h"

#include <gtest/gtest.h>

#include "core/security/accounts_names.h"
#include "core/security/accounts_shutdown.h"
#include "core/security/accounts_token.h"
#include "core/registry/registry_functions.h"
#include "platform/security/accounts.h"
#include "support/machine_fixture.h"
#include "platform/machine/reboot.h"

using namespace Windows;
using namespace Platform::Win32;

namespace {

TEST(SidText, WrittenAsWindowsWritesIt) {
  struct Case {
    Platform::Sid sid;
    const wchar_t* text;
  };
  // The authority is written in decimal while it fits 32 bits and as 0x with twelve hex digits
  // above that: 0xFFFFFFFF gives 4294967295, while 1 << 32 gives 0x000100000000. Sub-authorities
  // stay decimal in both forms.
  const Case cases[] = {
      {Platform::MakeSid(5, {32, 544}), L"S-1-5-32-544"},
      {Platform::MakeSid(std::uint64_t{1} << 40, {7, 8}), L"S-1-0x010000000000-7-8"},
      {Platform::MakeSid(std::uint64_t{1} << 32, {1}), L"S-1-0x000100000000-1"},
      {Platform::MakeSid(0xFFFFFFFFu, {}), L"S-1-4294967295"},
  };
  for (const auto& c : cases) {
    std::wstring text;
    ASSERT_TRUE(SidToString(text, &c.sid));
    EXPECT_EQ(text, c.text);
  }
  // The preset text must survive both failures below, the null SID and the bad revision, so a
  // caller's string is untouched unless the call succeeds.
  std::wstring text = L"kept";
  EXPECT_FALSE(SidToString(text, nullptr));
  EXPECT_EQ(Platform::GetLastError(), ERROR_INVALID_PARAMETER);
  Platform::Sid invalid;
  // Windows defines only SID revision 1, so 2 makes the structure invalid.
  invalid.revision = 2;
  EXPECT_FALSE(SidToString(text, &invalid));
  EXPECT_EQ(text, L"kept");
}

TEST(SidText, ReadAsTheScannerReadsIt) {
  struct Case {
    const wchar_t* text;
    bool ok;
    Platform::Sid sid;
  };
  // Numbers follow C prefixes, so 0x10 reads as 16 and 010 as octal 8. An authority is required
  // but sub-authorities are not. A SID here holds at most eight of them: with nine in the text,
  // the ninth is dropped and the call still succeeds.
  const Case cases[] = {
      {L"S-1-5-32-544", true, Platform::MakeSid(5, {32, 544})},
      {L"S-1-5", true, Platform::MakeSid(5, {})},
      {L"S-1-0x10-010", true, Platform::MakeSid(16, {8})},
      {L"S-1-5-1-2-3-4-5-6-7-8-9", true, Platform::MakeSid(5, {1, 2, 3, 4, 5, 6, 7, 8})},
      {L"S-2-5-32", false, {}},
      {L"X-1-5", false, {}},
      {L"S-1", false, {}},
      {L"s-1-5", false, {}},
  };
  for (const auto& c : cases) {
    const auto sid = StringToSid(c.text);
    ASSERT_EQ(sid.has_value(), c.ok) << std::wstring(c.text).size();
    if (c.ok) {
      EXPECT_EQ(*sid, c.sid);
    } else {
      EXPECT_EQ(Platform::GetLastError(), ERROR_INVALID_PARAMETER);
    }
  }
}

TEST(AccountSids, ComposedNamesAreLookedUpAndBounded) {
  TestMachine machine("domain-member");
  // The user has to exist before the lookup; a name that was not added ends in ERROR_NONE_MAPPED,
  // as the last case shows.
  ASSERT_EQ(Platform::AddLocalUser(L"jdoe", L"", {}), 0u);
  const auto jdoe = GetAccountSid(nullptr, L"jdoe");
  ASSERT_TRUE(jdoe.has_value());
  Platform::AccountName found;
  ASSERT_TRUE(Platform::LookupAccountSid(nullptr, *jdoe, found));
  EXPECT_EQ(found.name, L"jdoe");
  // A domain without a user name gives the SID of the domain itself, which the reverse lookup
  // confirms through its use field.
  const auto corp = GetAccountSid(L"CORP", nullptr);
  ASSERT_TRUE(corp.has_value());
  ASSERT_TRUE(Platform::LookupAccountSid(nullptr, *corp, found));
  EXPECT_EQ(found.use, Platform::SidNameUse::Domain);
  // The error tells the two failures apart: this name is refused for its length, whereas an
  // unknown name of normal length gives ERROR_NONE_MAPPED.
  const std::wstring longName(260, L'x');
  EXPECT_FALSE(GetAccountSid(L"CORP", longName.c_str()).has_value());
  EXPECT_EQ(Platform::GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_FALSE(GetAccountSid(nullptr, L"nobody").has_value());
  EXPECT_EQ(Platform::GetLastError(), ERROR_NONE_MAPPED);
}

TEST(NetApi, StatusesBecomeTheirErrors) {
  struct Case {
    std::uint32_t status;
    std::uint32_t code;
    const wchar_t* text;
  };
  // Different statuses may share one code: 2223 and 1379 both become 0x140BC4 with the same text.
  // A status without its own entry, such as 1234, falls back to 0x140BB8 with an empty text.
  const Case cases[] = {
      {0, 0, L""},
      {5, 0x140BBB, L"Access denied."},
      {2223, 0x140BC4, L"The specified group already exists."},
      {1379, 0x140BC4, L"The specified group already exists."},
      {2221, 0x140BBE, L"Failed to find the user name."},
      {2453, 0x140BC7, L"Failed to find domain controller for this domain."},
      {1234, 0x140BB8, L""},
  };
  for (const auto& c : cases) {
    const Common::Error error = NetApiStatusToError(c.status, COMMON_ERROR_LOCATION);
    EXPECT_EQ(error.GetCode(), c.code) << c.status;
    EXPECT_EQ(error.GetText(), c.text);
  }
  // The fallback error has no text of its own, so it must carry a system error as its cause.
  EXPECT_EQ(NetApiStatusToError(1234, COMMON_ERROR_LOCATION).GetCause().GetCode(), Common::kSystemErrorCode);
}

TEST(Accounts, MachinesAnswerFromTheirProfile) {
  struct Case {
    const char* profile;
    bool admin, dc, rodc;
    std::uint32_t dcNameCode;
    const wchar_t* user;
  };
  // A dcNameCode of 0 means that a domain controller is found. A read-only controller counts as a
  // domain controller too, so rodc expects both flags.
  const Case cases[] = {
      {"default", true, false, false, kGetDCNameFailed, L"ORVA-SRV\\Administrator"},
      {"not-admin", false, false, false, kGetDCNameFailed, L"ORVA-SRV\\jdoe"},
      {"domain-member", true, false, false, 0, L"CORP\\backupadmin"},
      {"domain-controller", true, true, false, 0, L"CORP\\Administrator"},
      {"rodc", true, true, true, 0, L"CORP\\Administrator"},
      {"win52-server", true, false, false, kGetDCNameFailed, L"ORVA-SRV\\Administrator"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    TestMachine machine(c.profile);
    EXPECT_EQ(IsUserAdmin(), c.admin);
    EXPECT_EQ(IsDomainController(), c.dc);
    EXPECT_EQ(IsRODC(), c.rodc);
    // The preset value shows that GetDCName writes its output only on success.
    std::wstring dcName = L"unchanged";
    const Common::Error error = GetDCName(dcName);
    EXPECT_EQ(error.GetCode(), c.dcNameCode);
    EXPECT_EQ(dcName, c.dcNameCode == 0 ? L"\\\\DC01" : L"unchanged");
    EXPECT_EQ(GetCurrentUserName(), c.user);
  }
}

TEST(Accounts, LocalGroupsOfUsers) {
  TestMachine machine;
  // The list starts with an entry to show that groups are appended and earlier contents are kept.
  std::vector<std::wstring> groups{L"first"};
  EXPECT_FALSE(LocalUserGroupList(nullptr, L"Administrator", groups).IsSet());
  EXPECT_EQ(groups, (std::vector<std::wstring>{L"first", L"Administrators"}));
  const Common::Error error = LocalUserGroupList(nullptr, L"ghost", groups);
  EXPECT_EQ(error.GetCode(), 0x140BBEu);
  EXPECT_EQ(error.GetText(), L"Failed to find the user name.");
}

TEST(Privileges, HeldEnabledAndAdjusted) {
  TestMachine machine("not-admin");
  bool listRead = false;
  // The third argument reports whether the privilege list was read, separately from the answer,
  // and may be null.
  EXPECT_TRUE(HasPrivilege("SeTimeZonePrivilege", nullptr, &listRead));
  EXPECT_TRUE(listRead);
  EXPECT_FALSE(HasPrivilege("SeTakeOwnershipPrivilege", nullptr, nullptr));
  // Reset because the first call left it true; otherwise the check below could not tell a stale
  // value from a new one.
  listRead = false;
  EXPECT_FALSE(HasPrivilege("SeNoSuchPrivilege", nullptr, &listRead));
  EXPECT_FALSE(listRead);
  EXPECT_TRUE(EnablePrivilege("SeTimeZonePrivilege", nullptr, true));
  EXPECT_FALSE(EnablePrivilege("SeTakeOwnershipPrivilege", nullptr, true));
  // AdjustTokenPrivileges succeeds even when the token lacks the privilege and tells so only
  // through this last error, so EnablePrivilege has to turn it into false.
  EXPECT_EQ(Platform::GetLastError(), ERROR_NOT_ALL_ASSIGNED);
}

TEST(Shutdown, ALockedMachineIsAskedAgainWithForce) {
  TestMachine machine;
  ASSERT_TRUE(Platform::SetMachineLocked(true));
  // The lock makes the unforced request fail, and the forced retry succeeds. The caller sees only
  // the second result, 0, although two requests are recorded.
  EXPECT_EQ(Reboot(false), 0u);
  const auto requests = Platform::GetRebootRequests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_FALSE(requests[0].force);
  EXPECT_EQ(requests[0].result, ERROR_MACHINE_LOCKED);
  EXPECT_TRUE(requests[1].force);
  EXPECT_EQ(requests[1].result, 0u);
  EXPECT_EQ(requests[1].message, L"Tarnwell Agent");
  EXPECT_TRUE(requests[1].reboot);
}

TEST(Shutdown, WindowsPeUsesTheNativeCallAndOthersNeedThePrivilege) {
  {
    // The inner scope ends this machine before the next one is built, so neither its registry key
    // nor its request reaches the second half.
    TestMachine machine;
    // The MiniNT key marks Windows PE; writing a value creates it on the default machine.
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\MiniNT",
                                            L"x", std::uint32_t{1})
                     .IsSet());
    EXPECT_EQ(Shutdown(false, false), 0u);
    const auto requests = Platform::GetRebootRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, "NtShutdownSystem");
    EXPECT_FALSE(requests[0].reboot);
  }
  // A standard user of a server may not shut it down.
  TestMachine machine("not-admin");
  EXPECT_EQ(Reboot(false), ERROR_NOT_ALL_ASSIGNED);
  // The missing privilege ends the call before any request is made.
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
}

TEST(SystemInformation, NativeAndPlainViews) {
  TestMachine machine("win51-workstation");
  Platform::SYSTEM_INFO native, plain;
  // On a 32-bit Intel system nothing is emulated, so both views must agree.
  GetSystemInfo(native, true);
  GetSystemInfo(plain, false);
  EXPECT_EQ(native.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
  EXPECT_EQ(plain.wProcessorArchitecture, PROCESSOR_ARCHITECTURE_INTEL);
}

}  // namespace
