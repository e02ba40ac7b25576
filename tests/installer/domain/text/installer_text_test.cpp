/*
 * Checks the text helpers for installer properties, quoting, lists and Base64, then the product
 * version and the registry switch for the restricted products check. The cases centre on edges:
 * empty input, quotes inside values and registry values that merely resemble the accepted one.
 */
#include "installer/domain/text/installer_text.h"

#include <gtest/gtest.h>

#include "core/registry/registry_functions.h"
#include "support/machine_fixture.h"

namespace EnterpriseInstaller {
namespace {

TEST(InstallerText, FormatMsiPropertyQuotesTheValueUnchanged) {
  // Quotes inside the value are passed on as they are; doubling them is the separate job of
  // EscapeQuotes.
  EXPECT_EQ(FormatMsiProperty(L"TARGETDIR", L""), L"TARGETDIR=\"\"");
  EXPECT_EQ(FormatMsiProperty(L"A", L"x \"y\""), L"A=\"x \"y\"\"");
}

TEST(InstallerText, EscapeQuotesDoublesEachQuoteOnce) {
  // Quotes that were just added are not doubled again: two adjacent quotes become four, not more.
  const std::pair<std::wstring, std::wstring> cases[] = {
      {L"\"", L"\"\""}, {L"plain", L"plain"}, {L"a\"\"b\"", L"a\"\"\"\"b\"\""}, {L"", L""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(EscapeQuotes(in), out) << in;
}

TEST(InstallerText, JoinWithQuotes) {
  // An empty list gives no quotes at all, and the separator stands only between items. The
  // iterator form below joins part of a list.
  EXPECT_EQ(JoinWithQuotes({}, L",", L"'"), L"");
  EXPECT_EQ(JoinWithQuotes({L"a"}, L",", L"'"), L"'a'");
  EXPECT_EQ(JoinWithQuotes({L"a", L"b", L"c"}, L", ", L"\""), L"\"a\", \"b\", \"c\"");
  std::vector<std::wstring> items{L"x", L"y", L"z"};
  EXPECT_EQ(JoinWithQuotes(items.begin() + 1, items.end(), L";", L""), L"y;z");
}

TEST(InstallerText, ToBase64EncodesUtf8Bytes) {
  EXPECT_EQ(ToBase64(L""), L"");
  // Seven bytes are two groups of three and one byte over, hence the two padding signs.
  EXPECT_EQ(ToBase64(L"user:pa"), L"dXNlcjpwYQ==");
  EXPECT_EQ(ToBase64(L"\u00e9"), L"w6k=");  // two UTF-8 bytes, not one Latin-1 byte
}

TEST(InstallerText, ProductVersion) { EXPECT_EQ(GetProductVersion(), "18.1.41198"); }

TEST(InstallerText, RestrictedProductsCheckIgnoredOnlyForExactlyOne) {
  TestMachine machine;
  const wchar_t* key = L"SOFTWARE\\Quorbel\\Installer\\Debug";
  EXPECT_FALSE(IsRestrictedProductsCheckIgnored());  // no key
  struct Case {
    Common::RegValueData value;
    bool ignored;
  };
  // Only the text "1" counts. A leading blank is not trimmed, and the number 1 stored as a DWORD
  // is not taken for text.
  const Case cases[] = {{std::wstring(L"1"), true},   {std::wstring(L"0"), false},
                        {std::wstring(L"true"), false}, {std::wstring(L" 1"), false},
                        {std::uint32_t{1}, false}};
  for (const Case& c : cases) {
    // Each round overwrites the same value and the next call sees it at once, so this answer is
    // not cached.
    ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, L"IgnoreRestrictedProducts", c.value)
                     .IsSet());
    EXPECT_EQ(IsRestrictedProductsCheckIgnored(), c.ignored);
  }
  ASSERT_FALSE(Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, key, L"Other", std::wstring(L"1")).IsSet());
}

}  // namespace
}  // namespace EnterpriseInstaller
