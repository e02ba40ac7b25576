/*
 * Checks how a version text is reduced to a small version code and how the local Exchange Server
 * configuration is put together from registry values. The registry tests seed a TestMachine before
 * the call and then read the configuration that was filled. Three outcomes are kept apart: true
 * with a filled configuration, false when something is absent, and a raised error when a key
 * cannot be read or the directory cannot be reached.
 */
#include "discovery/exchange/exchange_info.h"

#include <gtest/gtest.h>

#include "discovery/diagnostics/registry_checks.h"
#include "discovery/diagnostics/registry_fixture.h"
#include "discovery/ldap/exchange_server_attributes.h"
#include "support/machine_fixture.h"

namespace {

using namespace MsExchangeBackup;

const std::wstring kV15 = L"SOFTWARE\\Microsoft\\ExchangeServer\\v15";
const std::wstring kV14 = L"SOFTWARE\\Microsoft\\ExchangeServer\\v14";

TEST(ExchangeVersionCode, MajorAndMinorDecide) {
  // Something must follow the minor number: 15.1 alone gives 0, while "15.1." and "15.1 beta" give
  // 5. Blanks around the major number are accepted, but one before the minor number is not.
  struct Case {
    const wchar_t* text;
    int code;
  } cases[] = {{L"15.1.2507.6", 5}, {L"15.0.1497.2", 4}, {L"15.2.986.5", 6}, {L"14.3.123.4", 3},
               {L"15.1", 0},        {L"15.3.1.1", 0},    {L"8.0.1.1", 0},    {L"x.1.2", 0},
               {L"15.1 beta", 5},   {L"", 0},           {L" 15 .1.0", 5},   {L"15. 1.0", 0},
               {L"15..1", 0},       {L"14", 0},         {L"15.1.", 5},      {L"-15.1.0", 0}};
  for (const Case& c : cases) EXPECT_EQ(c.code, GetVersionCode(c.text)) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(ExchangeVersionCode, FromTheSerialNumber) {
  // The text after the word and its blank is parsed like any other version. "Version 15.1"
  // therefore gives 15.1 and code 0, because nothing follows the minor number.
  struct Case {
    const wchar_t* serial;
    const wchar_t* text;
    int code;
  } cases[] = {{L"Version 15.1 (Build 2507.6)", L"15.1 (Build 2507.6)", 5},
               {L"Version 14.3 (Build 123.4)", L"14.3 (Build 123.4)", 3},
               {L"Version 15.1", L"15.1", 0},
               {L"Version", L"", 0},
               {L"", L"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(std::wstring(c.text), GetSerialNumberVersionText(c.serial));
    EXPECT_EQ(c.code, GetVersionCodeFromSerialNumber(c.serial)) << c.code;
  }
  const auto pair = ParseMajorMinorVersion(L"15.2.986.5");
  ASSERT_TRUE(pair);
  EXPECT_EQ((std::pair<std::uint64_t, std::uint64_t>{15, 2}), pair.Get(COMMON_ERROR_LOCATION));
}

TEST(LocalServerConfiguration, AnUnreadableKeyIsRaised) {
  TestMachine machine;
  DiagnosticsTest::SeedClosedKey(kV15);
  ExchangeServerConfiguration configuration;
  try {
    GetLocalServerConfiguration(nullptr, configuration);
    FAIL() << "access denied is no absence";
  } catch (const Common::Error& e) {
    EXPECT_EQ(DedIzeriz::kRegistryKeyUnreadable, e.GetCode());
  }
}

TEST(LocalServerConfiguration, FromTheRegistry) {
  TestMachine machine;
  Seed(kV15 + L"\\MailboxRole", L"ConfiguredVersion", std::wstring(L"15.1.2507.6"));
  Seed(kV15 + L"\\Setup", L"Services", std::wstring(L"C:\\Program Files\\Microsoft\\Exchange Server\\V15\\"));
  ExchangeServerConfiguration configuration;
  EXPECT_TRUE(GetLocalServerConfiguration(nullptr, configuration));
  EXPECT_EQ(5, configuration.versionCode);
  EXPECT_EQ(true, configuration.mailboxRole);
  // The seeded path ends in a backslash, which must not be doubled before Bin; the next test seeds
  // a path without one and gets the same form.
  EXPECT_EQ(L"C:\\Program Files\\Microsoft\\Exchange Server\\V15\\Bin", configuration.binFolder);
  EXPECT_EQ(nullptr, configuration.serverInfo);
}

TEST(LocalServerConfiguration, UnpackedVersionAndMissingParts) {
  {
    TestMachine machine;
    // Only UnpackedVersion is present here, and it serves in place of ConfiguredVersion.
    Seed(kV15 + L"\\MailboxRole", L"UnpackedVersion", std::wstring(L"15.0.1497.2"));
    Seed(kV15 + L"\\Setup", L"Services", std::wstring(L"D:\\Exchange"));
    ExchangeServerConfiguration configuration;
    EXPECT_TRUE(GetLocalServerConfiguration(nullptr, configuration));
    EXPECT_EQ(4, configuration.versionCode);
    EXPECT_EQ(L"D:\\Exchange\\Bin", configuration.binFolder);
  }
  {
    TestMachine machine;
    // The role key exists but holds neither version value, so the result is false and not an
    // error.
    Seed(kV15 + L"\\MailboxRole", L"Other", std::wstring(L"x"));
    Seed(kV15 + L"\\Setup", L"Services", std::wstring(L"D:\\Exchange"));
    ExchangeServerConfiguration configuration;
    EXPECT_FALSE(GetLocalServerConfiguration(nullptr, configuration));
  }
  TestMachine machine;
  Seed(kV14 + L"\\MailboxRole", L"ConfiguredVersion", std::wstring(L"14.3.123.4"));
  // An empty path makes the call return false although the version and the role are already
  // stored, so a filled field is no sign of success.
  Seed(kV14 + L"\\Setup", L"Services", std::wstring(L""));
  ExchangeServerConfiguration configuration;
  EXPECT_FALSE(GetLocalServerConfiguration(nullptr, configuration));
  EXPECT_EQ(3, configuration.versionCode) << "kept from the matching version";
  EXPECT_EQ(true, configuration.mailboxRole);
}

TEST(ExchangeInfo, WithoutADirectoryTheDomainControllerIsUnreachable) {
  TestMachine machine;
  ExchangeServerConfiguration none;
  EXPECT_FALSE(EnterpriseInstaller::ExchangeInfoImpl().Query(none)) << "no Exchange: the directory is not asked";
  Seed(kV15 + L"\\MailboxRole", L"ConfiguredVersion", std::wstring(L"15.1.2507.6"));
  Seed(kV15 + L"\\Setup", L"Services", std::wstring(L"C:\\Exchange"));
  ExchangeServerConfiguration configuration;
  try {
    EnterpriseInstaller::ExchangeInfoImpl().Query(configuration);
    FAIL();
  } catch (const Common::Error& e) {
    EXPECT_EQ(DedIzeriz::kLdapDomainNotFound, e.GetCode()) << e.GetFullTextUtf8();
    // The details code sits deeper in the chain, so it is searched for there and not read from the
    // head.
    EXPECT_FALSE(e.FindByCode(DedIzeriz::kDomainControllerUnavailable).IsEmpty());
  }
}

}  // namespace
