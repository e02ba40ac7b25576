/*
 * Checks how a service account name is split into user and domain and brought to one lower-case
 * form for comparison. NormalizeServiceAccountName is tested with a given computer name and with
 * the machine's own, which ties it to GetShortComputerName. The ToLower cases cover the lowering
 * step by itself.
 */
#include "core/security/service_account_names.h"

#include <gtest/gtest.h>

#include "core/strings/to_lower.h"
#include "support/machine_fixture.h"
#include "platform/machine/system_info.h"

using namespace ServiceSupp;

TEST(ServiceAccountNamesTest, ParseAccountName) {
  struct Case {
    std::wstring account, fullName, user, domain;
  } cases[] = {
      {L"CORP\\SvcUser", L"CORP\\SvcUser", L"SvcUser", L"CORP"},
      {L"Admin@corp.example", L"Admin@corp.example", L"Admin", L"corp.example"},
      {L"Admin", L".\\Admin", L"Admin", L"."},
      {L"CORP\\user@x", L"CORP\\user@x", L"user@x", L"CORP"},
      {L"a\\b\\c", L"a\\b\\c", L"b\\c", L"a"},
  };
  for (const auto& c : cases) {
    const AccountName parsed = ParseAccountName(c.account);
    EXPECT_EQ(parsed.fullName, c.fullName);
    EXPECT_EQ(parsed.user, c.user);
    EXPECT_EQ(parsed.domain, c.domain);
  }
}

TEST(ServiceAccountNamesTest, NormalizeOnTheComputerMypc) {
  struct Case {
    std::wstring account, expected;
  } cases[] = {
      {L"Admin", L".\\admin"},
      {L"MYPC\\Admin", L".\\admin"},
      {L"Admin@mypc", L".\\admin"},
      {L"CORP\\SvcUser", L"corp\\svcuser"},
      {L"Svc@Other.Corp.Example", L"svc@other.corp.example"},
      {L"Admin@MYPC.corp.example", L"admin@mypc.corp.example"},
      {L"MyPc\\user@x", L".\\user@x"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeServiceAccountName(c.account, L"mypc"), c.expected) << c.account.size();
}

TEST(ServiceAccountNamesTest, ShortComputerNameOfTheMachine) {
  TestMachine machine;
  wchar_t buffer[64];
  std::uint32_t size = 64;
  ASSERT_TRUE(Platform::GetComputerNameEx(Platform::ComputerNameFormat::NetBIOS, buffer, &size));
  // On success the size holds the length without the terminator.
  const std::wstring netBios(buffer, size);
  const std::wstring name = GetShortComputerName();
  EXPECT_FALSE(name.empty());
  // NetBIOS names have at most 15 characters.
  EXPECT_LE(name.size(), 15u);
  EXPECT_EQ(name.find(L'.'), std::wstring::npos);
  EXPECT_EQ(EnterpriseInstaller::ToLower(name), EnterpriseInstaller::ToLower(netBios));
  EXPECT_EQ(NormalizeServiceAccountName(netBios + L"\\Backup"), L".\\backup");
}

TEST(ToLowerTest, ClassicLocale) {
  struct Case {
    std::wstring text, expected;
  } cases[] = {
      {L"", L""},
      {L"ABC xyz 123 \\@.", L"abc xyz 123 \\@."},
      {L"MiXeD", L"mixed"},
      // A surrogate pair stays as it is.
      {std::wstring{L'A', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)},
       std::wstring{L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)}},
  };
  for (const auto& c : cases) EXPECT_EQ(EnterpriseInstaller::ToLower(c.text), c.expected);
}
