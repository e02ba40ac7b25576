/*
 * Checks RegistryKey, which works on paths below a root key and reports through return values and
 * a notFound flag, together with the security attributes and account name helpers used around it.
 * The tests write odd or protected data straight through the platform layer and then read it
 * through the class. View flags are probed from the system version and remembered, so a test that
 * changes the version must reset the probes before using them and again when it is done.
 */
#include "core/registry/registry_key.h"

#include <gtest/gtest.h>

#include "core/security/accounts_names.h"
#include "core/registry/registry_security_attributes.h"
#include "platform/security/accounts.h"
#include "support/machine_fixture.h"
#include "platform/registry/registry_data.h"

using namespace Windows;
using namespace Platform::Win32;
using Platform::HKEY_LOCAL_MACHINE;

namespace {

// Stores exactly the bytes given, creating the key if necessary. No terminator is added and the
// type is not compared with the data, which lets tests store values that a normal write would not
// produce.
void SetRaw(const wchar_t* path, const wchar_t* name, std::uint32_t type, const std::string& data) {
  Platform::HKEY key = nullptr;
  ASSERT_EQ(Platform::RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            0u);
  ASSERT_EQ(Platform::RegSetValueEx(key, name, 0, type, reinterpret_cast<const std::uint8_t*>(data.data()),
                                    static_cast<std::uint32_t>(data.size())),
            0u);
  Platform::RegCloseKey(key);
}

// A key below HKLM that only SYSTEM may touch.
void Protect(const wchar_t* path) {
  Platform::HKEY key = nullptr;
  // Only the DACL is replaced, so WRITE_DAC is enough; the descriptor leaves the owner unset.
  ASSERT_EQ(Platform::RegOpenKeyEx(HKEY_LOCAL_MACHINE, path, 0, WRITE_DAC, &key), 0u);
  const Platform::Sid system = Platform::CreateWellKnownSid(Platform::WellKnownSid::LocalSystem);
  ASSERT_EQ(Platform::RegSetKeySecurity(
                key, DACL_SECURITY_INFORMATION,
                Platform::SecurityDescriptor{std::nullopt,
                                             std::vector<Platform::Ace>{{ACCESS_ALLOWED_ACE_TYPE, 0, KEY_ALL_ACCESS, system}}}),
            0u);
  Platform::RegCloseKey(key);
}

TEST(ViewProbes, DependOnTheSystemVersion) {
  struct Case {
    const wchar_t* version;
    DWORD flag64, flag32;
  };
  // Version 5.0 has no view flags, so both must be 0; from 5.1 on they are 0x100 and 0x200.
  const Case cases[] = {{L"5.0", 0, 0}, {L"5.1", KEY_WOW64_64KEY, KEY_WOW64_32KEY}, {L"6.1", 0x100, 0x200}};
  for (const auto& c : cases) {
    TestMachine machine("win61-server");
    SetRaw(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"CurrentVersion", REG_SZ,
           Platform::StringRegData(c.version));
    // The flags are remembered after the first probe. Without this reset a row would see the
    // answer of the one before it.
    ResetViewProbesForTesting();
    EXPECT_EQ(Wow64Key64Flag(), c.flag64) << c.version;
    EXPECT_EQ(Wow64Key32Flag(), c.flag32) << c.version;
    // The value 3 asks for the 32-bit view. On 5.0 that still comes to 0, because there is no flag
    // to pass.
    const RegistryKey key(HKEY_LOCAL_MACHINE, 3);
    EXPECT_EQ(key.ViewBits(), c.flag32);
  }
  // The remembered flags outlive the machine, so they are dropped here for the tests that follow.
  ResetViewProbesForTesting();
}

// The machine is declared before the key and is therefore built first and destroyed last.
class RegistryKeyTest : public ::testing::Test {
 protected:
  TestMachine machine_;
  RegistryKey key_{HKEY_LOCAL_MACHINE, 2};
};

TEST_F(RegistryKeyTest, DeleteKeyRemovesTreesAndStopsAtWhatStays) {
  // notFound tells a key that was not there from a deletion that failed, since DeleteKey returns
  // false for both.
  bool notFound = false;
  EXPECT_FALSE(key_.DeleteKey(L"SOFTWARE\\Missing", &notFound));
  EXPECT_TRUE(notFound);

  ASSERT_TRUE(key_.CreateKey(L"SOFTWARE\\Deep\\One\\Two\\Three", 0, nullptr, nullptr));
  // A value halfway down shows that keys holding values are removed along with the empty ones.
  ASSERT_TRUE(key_.SetDWord(L"SOFTWARE\\Deep\\One\\Two", L"v", 1));
  EXPECT_TRUE(key_.DeleteKey(L"SOFTWARE\\Deep", &notFound));
  // The flag was left true by the first call, so this also shows that DeleteKey resets it.
  EXPECT_FALSE(notFound);
  EXPECT_FALSE(key_.KeyExists(L"SOFTWARE\\Deep", 0, true, nullptr));

  // "C" (listed last) goes first; the protected "B" then stops the deletion.
  for (const wchar_t* path : {L"SOFTWARE\\Stuck\\A", L"SOFTWARE\\Stuck\\B\\Inner", L"SOFTWARE\\Stuck\\C"})
    ASSERT_TRUE(key_.CreateKey(path, 0, nullptr, nullptr));
  Protect(L"SOFTWARE\\Stuck\\B");
  EXPECT_FALSE(key_.DeleteKey(L"SOFTWARE\\Stuck", &notFound));
  EXPECT_FALSE(notFound);
  // A is untouched because the deletion works from the end of the list and gave up at B before
  // reaching it.
  EXPECT_TRUE(key_.KeyExists(L"SOFTWARE\\Stuck\\A", 0, true, nullptr));
  EXPECT_FALSE(key_.KeyExists(L"SOFTWARE\\Stuck\\C", 0, true, nullptr));
}

TEST_F(RegistryKeyTest, TextReadsTakeAnyDataAsCharacters) {
  // A single byte is half a UTF-16 unit and cannot be read as text, so the default is returned.
  SetRaw(L"SOFTWARE\\Text", L"OneByte", REG_SZ, std::string("a", 1));
  // Stored little-endian, the number is the bytes 41 00 42 00, which read as UTF-16 give "AB".
  // Text reads do not look at the value type.
  SetRaw(L"SOFTWARE\\Text", L"Dword", REG_DWORD, Platform::DwordRegData(0x00420041));
  SetRaw(L"SOFTWARE\\Text", L"Plain", REG_SZ, Platform::StringRegData(L"plain"));
  SetRaw(L"SOFTWARE\\Text", L"Expand", REG_EXPAND_SZ, Platform::StringRegData(L"%SystemRoot%\\x"));
  // Longer than a first read's buffer: read again at its size.
  const std::wstring longText(700, L'x');
  SetRaw(L"SOFTWARE\\Text", L"Long", REG_SZ, Platform::StringRegData(longText));
  // An odd size that also exceeds the first buffer, so the check for whole characters has to hold
  // on the second read as well.
  SetRaw(L"SOFTWARE\\Text", L"OddLong", REG_BINARY, std::string(601, 'a'));
  struct Case {
    const wchar_t* name;
    bool expanded;
    std::wstring expected;
  };
  const Case cases[] = {
      {L"OneByte", false, L"default"}, {L"Dword", false, L"AB"},       {L"Plain", false, L"plain"},
      {L"Missing", false, L"default"}, {L"Expand", false, L"%SystemRoot%\\x"}, {L"Expand", true, L"C:\\Windows\\x"},
      {L"Plain", true, L"plain"},      {L"Long", false, longText},      {L"OddLong", false, L"default"},
  };
  for (const auto& c : cases) {
    const std::wstring text = c.expanded ? key_.GetExpandedString(L"SOFTWARE\\Text", c.name, L"default")
                                         : key_.GetString(L"SOFTWARE\\Text", c.name, L"default");
    EXPECT_EQ(text, c.expected) << c.name;
  }
  EXPECT_EQ(key_.GetDWord(L"SOFTWARE\\Text", L"Dword", 9), 0x00420041u);
  // Unlike text reads, number reads insist on the type: a string value gives the default 9.
  EXPECT_EQ(key_.GetDWord(L"SOFTWARE\\Text", L"Plain", 9), 9u);
}

TEST_F(RegistryKeyTest, WritesCreateKeysAndBinaryReadsRespectTheBuffer) {
  ASSERT_TRUE(key_.SetString(L"SOFTWARE\\New\\Key", L"s", L"abc", REG_SZ));
  DWORD size = 0, type = 0;
  ASSERT_TRUE(key_.QueryValueInfo(L"SOFTWARE\\New\\Key", L"s", size, &type, nullptr));
  // Three characters and the terminator make four units of two bytes each.
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(type, REG_SZ);
  std::uint8_t small[4] = {9, 9, 9, 9};
  // With too small a buffer the needed size, 8, is returned and nothing is copied, so the 9s stay
  // in place. A caller must compare the result with its buffer size before using the data.
  EXPECT_EQ(key_.ReadBinary(L"SOFTWARE\\New\\Key", L"s", small, 4), 8u);
  EXPECT_EQ(small[0], 9);
  std::uint8_t large[8] = {};
  EXPECT_EQ(key_.ReadBinary(L"SOFTWARE\\New\\Key", L"s", large, 8), 8u);
  EXPECT_EQ(large[0], 'a');
  bool notFound = false;
  EXPECT_FALSE(key_.QueryValueInfo(L"SOFTWARE\\New\\Key", L"none", size, nullptr, &notFound));
  EXPECT_TRUE(notFound);
  // Here the key itself is missing. That is a plain failure: notFound stands for a missing value
  // in a key that exists, and it is reset from the true left above.
  EXPECT_FALSE(key_.QueryValueInfo(L"SOFTWARE\\No\\Key", L"none", size, nullptr, &notFound));
  EXPECT_FALSE(notFound);
  std::wstring name;
  EXPECT_TRUE(key_.EnumValue(L"SOFTWARE\\New\\Key", 0, name, &size, &type));
  EXPECT_EQ(name, L"s");
  EXPECT_TRUE(key_.EnumSubkey(L"SOFTWARE\\New", 0, name));
  EXPECT_EQ(name, L"Key");
  // Enumeration ends by returning false for the first index past the last subkey, here 1.
  EXPECT_FALSE(key_.EnumSubkey(L"SOFTWARE\\New", 1, name));
  EXPECT_EQ(key_.GetFullPath(L"A"), L"A");
}

TEST_F(RegistryKeyTest, SecurityAttributesNameTheirTrustees) {
  struct Case {
    std::wstring trustee;
    bool descriptor;
    std::uint32_t error;
  };
  // A trustee is either "!curuser" or a SID string. An account name such as "Administrators" and a
  // malformed SID are both invalid parameters, while an empty trustee yields no descriptor and no
  // error.
  const Case cases[] = {
      {L"!curuser", true, 0}, {L"S-1-5-32-544", true, 0}, {L"Administrators", false, ERROR_INVALID_PARAMETER},
      {L"S-2-5-32", false, ERROR_INVALID_PARAMETER}, {L"", false, 0},
  };
  Platform::Sid user;
  Platform::AccountName found;
  // The default machine runs as Administrator, so this is the SID that "!curuser" has to resolve
  // to.
  ASSERT_TRUE(Platform::LookupAccountName(nullptr, L"Administrator", user, found));
  for (const auto& c : cases) {
    const SecurityAttributes attributes({{c.trustee, KEY_ALL_ACCESS, CONTAINER_INHERIT_ACE}});
    EXPECT_EQ(attributes.Descriptor() != nullptr, c.descriptor) << std::string(c.trustee.begin(), c.trustee.end());
    EXPECT_EQ(attributes.Error(), c.error);
    // There is no descriptor to look into for the rejected rows.
    if (!c.descriptor) continue;
    ASSERT_EQ(attributes.Descriptor()->dacl->size(), 1u);
    const auto& ace = attributes.Descriptor()->dacl->front();
    EXPECT_EQ(ace.sid, c.trustee == L"!curuser" ? user : Platform::MakeSid(5, {32, 544}));
    EXPECT_EQ(ace.mask, KEY_ALL_ACCESS);
    EXPECT_EQ(ace.flags, CONTAINER_INHERIT_ACE);
  }
}

TEST(AccountNames, SplitAndResolve) {
  struct Case {
    const wchar_t* account;
    const wchar_t* user;
    const wchar_t* domain;
  };
  // The split is at the first backslash, so "a\b\c" leaves "b\c" as the user. A missing domain, or
  // nothing after the "@", becomes "."; a leading backslash keeps the domain empty, and
  // ResolveAccountName treats those two forms differently.
  const Case cases[] = {
      {L"CORP\\svc", L"svc", L"CORP"}, {L"svc@corp.example.com", L"svc", L"corp.example.com"},
      {L"svc@", L"svc", L"."},         {L"svc", L"svc", L"."},
      {L"\\svc", L"svc", L""},         {L"a\\b\\c", L"b\\c", L"a"},
  };
  for (const auto& c : cases) {
    std::wstring user, domain;
    SplitAccountName(c.account, user, domain);
    EXPECT_EQ(user, c.user);
    EXPECT_EQ(domain, c.domain);
  }
  TestMachine machine("domain-member");
  std::wstring full, user, domain;
  // The domain "." stands for the local machine and is replaced by its full name. An empty domain,
  // as in the next call, becomes the machine's domain, CORP, and a domain that is given is kept.
  ResolveAccountName(L".\\svc", full, user, domain, false);
  EXPECT_EQ(full, L"ORVA-SRV.corp.example.com\\svc");
  ResolveAccountName(L"\\svc", full, user, domain, true);
  EXPECT_EQ(full, L"CORP\\svc");
  ResolveAccountName(L"OTHER\\svc", full, user, domain, true);
  EXPECT_EQ(full, L"OTHER\\svc");
  EXPECT_EQ(GetCurrentUserName(), L"CORP\\backupadmin");
}

}  // namespace
