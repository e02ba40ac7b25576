/*
 * Checks how a server's addresses and version are read from its directory entry. The fixture loads
 * the seeded LDIF into the test directory, and each test fetches entries by DN and hands them to
 * the functions under test. A missing address raises an error, whereas a missing or unknown
 * version gives code 0. The last test needs no directory and feeds serial numbers straight to the
 * parser.
 */
#include "discovery/ldap/exchange_server_attributes.h"

#include <gtest/gtest.h>

#include "discovery/ldap/directory_fixture.h"
#include "discovery/ldap/directory_seed.h"

namespace {

using namespace MsExchangeBackup;

class ExchangeServerAttributes : public DirectoryTest {
 protected:
  std::string Seed() const override { return DirectorySeed::Ldif(); }
  std::unique_ptr<DedIzeriz::LdapEntry> Entry(const char* dn) { return PasswordFactory()->GetEntry(Wide(dn)); }
};

TEST_F(ExchangeServerAttributes, AddressesByPrefixWhateverTheirOrderAndCase) {
  auto mbx01 = Entry(DirectorySeed::kMbx01);
  EXPECT_EQ(L"mbx01.example.test", GetServerNetworkAddress(*mbx01));
  EXPECT_EQ(L"MBX01", GetServerNetbiosName(*mbx01));
  auto mbx02 = Entry(DirectorySeed::kMbx02);
  // The parentheses and the asterisk are special in search filters but must come back from the
  // attribute unchanged.
  EXPECT_EQ(L"mbx(02)*.example.test", GetServerNetworkAddress(*mbx02));
  EXPECT_EQ(L"MBX02", GetServerNetbiosName(*mbx02));
  EXPECT_EQ(L"MBX01", GetEntryNetworkAddressAttr(*mbx01, L"NETBIOS:"));
}

TEST_F(ExchangeServerAttributes, AServerWithoutTheAddressRaises) {
  auto mbx03 = Entry(DirectorySeed::kMbx03);
  // Both readers fail with the same code and text, because the error names the attribute and the
  // entry, not the prefix that was looked for.
  for (const auto& read : {GetServerNetworkAddress, GetServerNetbiosName}) {
    const Common::Error error = ErrorOf([&] { read(*mbx03); });
    EXPECT_EQ(kLdapParameterNotFound, error.GetCode());
    EXPECT_EQ(
        L"The required parameter 'networkAddress' is not found in LDAP entry '" + Wide(DirectorySeed::kMbx03) + L"'.",
        error.GetText());
    EXPECT_FALSE(error.GetCause().IsSet());
  }
}

TEST_F(ExchangeServerAttributes, VersionsFromTheSerialNumber) {
  std::wstring text = L"untouched";
  EXPECT_EQ(5, GetServerVersion(*Entry(DirectorySeed::kMbx01), text));
  EXPECT_EQ(L"15.1 (Build 30225.42)", text);
  EXPECT_EQ(3, GetServerVersion(*Entry(DirectorySeed::kMbx02), text));
  EXPECT_EQ(L"14.3 (Build 123.4)", text);
  // Code 0 comes with two outcomes for the text: this entry clears it, while the DAG entry below
  // leaves it untouched. A caller can't rely on the text being reset.
  EXPECT_EQ(0, GetServerVersion(*Entry(DirectorySeed::kMbx03), text));
  EXPECT_EQ(L"", text);
  text = L"untouched";
  EXPECT_EQ(0, GetServerVersion(*Entry(DirectorySeed::kDag), text));
  EXPECT_EQ(L"untouched", text);
  EXPECT_EQ(5, GetServerVersion(*Entry(DirectorySeed::kMbx01)));
}

// The text is what follows "Version " and may exist without a code. "Version 15.2 x" gives 6, but
// "Version 15.2" with nothing after the minor number gives 0, as do an unlisted 16.0 and a minor
// number that is no digit. Without the space after "Version" even the text is empty.
TEST(SerialNumberVersions, CodesOfTheVersionText) {
  const struct {
    const wchar_t* serial;
    const wchar_t* text;
    std::int32_t code;
  } cases[] = {
      {L"Version 15.1 (Build 30225.42)", L"15.1 (Build 30225.42)", 5},
      {L"Version 15.0.1497", L"15.0.1497", 4},
      {L"Version 15.2 x", L"15.2 x", 6},
      {L"Version 14.3 (Build 123.4)", L"14.3 (Build 123.4)", 3},
      {L"Version 15.2", L"15.2", 0},
      {L"Version 16.0 x", L"16.0 x", 0},
      {L"Version 15.x y", L"15.x y", 0},
      {L"Version15.1", L"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, GetSerialNumberVersionText(c.serial));
    EXPECT_EQ(c.code, GetVersionCodeFromSerialNumber(c.serial)) << c.code;
  }
}

}  // namespace
