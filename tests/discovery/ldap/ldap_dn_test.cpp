/*
 * Checks parsing and rendering of distinguished names. LdapDnType splits a text into LdapRdnType
 * elements held root first, the reverse of the written order, with the escapes removed; GetString
 * turns the order back and escapes again. Bad input raises kInvalidLdapString. The leaf and list
 * helpers are tested on top of the same parsing.
 */
#include "discovery/ldap/ldap_dn.h"

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "core/strings/text_conversion.h"
#include "discovery/common/text_helpers.h"
#include "discovery/ldap/directory_fixture.h"

namespace {

using namespace DedIzeriz;

struct RdnExpectation {
  std::int32_t type;
  const wchar_t* value;
};

// For "CN=a\2Cb,DC=x" the elements are DC "x" and then CN "a,b", and the rendering is
// "CN=a\,b,DC=x". So the rendering is a normal form and not a copy: hex escapes become character
// escapes and lower-case types become upper-case, while slashes, parentheses and non-ASCII letters
// stay as they are.
TEST(LdapDn, ParsesRootFirstUnescapesAndRendersInLdapOrder) {
  const struct {
    const wchar_t* text;
    std::vector<RdnExpectation> elements;
    const wchar_t* rendered;
  } cases[] = {
      {L"CN=Smith\\, John,OU=Sales,DC=corp,DC=example",
       {{RdnDc, L"example"}, {RdnDc, L"corp"}, {RdnOu, L"Sales"}, {RdnCn, L"Smith, John"}},
       L"CN=Smith\\, John,OU=Sales,DC=corp,DC=example"},
      {L"cn=mbx01,ou=servers,o=org,c=de",
       {{RdnC, L"de"}, {RdnO, L"org"}, {RdnOu, L"servers"}, {RdnCn, L"mbx01"}},
       L"CN=mbx01,OU=servers,O=org,C=de"},
      {L"UID=jdoe,L=Berlin,ST=BE,STREET=Main 1",
       {{RdnStreet, L"Main 1"}, {RdnSt, L"BE"}, {RdnL, L"Berlin"}, {RdnUid, L"jdoe"}},
       L"UID=jdoe,L=Berlin,ST=BE,STREET=Main 1"},
      {L"CN=a\\2Cb,DC=x", {{RdnDc, L"x"}, {RdnCn, L"a,b"}}, L"CN=a\\,b,DC=x"},
      {L"CN=a\\= b,DC=x", {{RdnDc, L"x"}, {RdnCn, L"a= b"}}, L"CN=a\\= b,DC=x"},
      {L"CN=Site/East,DC=x", {{RdnDc, L"x"}, {RdnCn, L"Site/East"}}, L"CN=Site/East,DC=x"},
      {L"CN=DAG (East),DC=x", {{RdnDc, L"x"}, {RdnCn, L"DAG (East)"}}, L"CN=DAG (East),DC=x"},
      {L"CN=M\u00fcller,DC=x", {{RdnDc, L"x"}, {RdnCn, L"M\u00fcller"}}, L"CN=M\u00fcller,DC=x"},
      {L"CN=\\#1 \\ ,DC=x", {{RdnDc, L"x"}, {RdnCn, L"#1  "}}, L"CN=\\#1 \\ ,DC=x"},
      {L"", {}, L""},
  };
  for (const auto& c : cases) {
    const std::string name = Common::WideToUtf8String(c.text);
    const LdapDnType dn{std::wstring(c.text)};
    // Has to stop the test on a mismatch, since the loop below indexes the parsed elements by the
    // expected count.
    ASSERT_EQ(c.elements.size(), dn.GetElements().size()) << name;
    for (std::size_t i = 0; i < c.elements.size(); ++i) {
      EXPECT_EQ(c.elements[i].type, dn.GetElements()[i].GetAttributeType()) << name << " #" << i;
      EXPECT_EQ(c.elements[i].value, dn.GetElements()[i].GetValue()) << name << " #" << i;
    }
    EXPECT_EQ(c.rendered, dn.GetString()) << name;
    EXPECT_EQ(dn, LdapDnType(dn.GetString())) << name << ": the rendering parses back";
  }
}

// The rejected texts cover a space right after the equals sign, types outside the known set,
// including a numeric OID, several attributes joined by a plus sign, empty or missing values, a
// hex-encoded value and an empty element between commas.
TEST(LdapDn, RejectsWhatIsNoDnOfKnownTypes) {
  for (const wchar_t* text :
       {L"CN= lead,DC=x", L"CN=a,DC= x", L"SN=Smith,DC=x", L"CN=a+OU=b,DC=x", L"CN=a+,DC=x", L"CN=,DC=x", L"CN,DC=x",
        L"2.5.4.3=a,DC=x", L"CN=#04024869,DC=x", L"CN=a,,DC=x", L"no dn"}) {
    const Common::Error error = ErrorOf([&] { LdapDnType{std::wstring(text)}; });
    EXPECT_EQ(kInvalidLdapString, error.GetCode()) << Common::WideToUtf8String(text);
    EXPECT_EQ(L"An invalid syntax of the LDAP string.", error.GetText());
  }
  // The equals-space rule lets an escaped equals sign and the very start pass.
  EXPECT_EQ(L"a= b", LdapDnType(L"CN=a\\= b").GetElements().back().GetValue());
}

TEST(LdapDn, RdnsFromTextOrFromTypeAndValue) {
  const LdapRdnType parsed(L"ou=Sales\\, North");
  EXPECT_EQ(RdnOu, parsed.GetAttributeType());
  EXPECT_EQ(L"Sales, North", parsed.GetValue());
  EXPECT_EQ(L"OU=Sales\\, North", parsed.GetString());
  EXPECT_EQ(parsed, LdapRdnType(RdnOu, L"Sales, North"));
  // The constructor takes the value unescaped, and only GetString adds the backslashes. Passing an
  // already escaped value would escape it twice.
  EXPECT_EQ(L"CN=a\\+b\\;c\\<d\\>e\\\"f\\\\g", LdapRdnType(RdnCn, L"a+b;c<d>e\"f\\g").GetString());

  // "CN=a,DC=b" is a valid DN but fails here, because the text must hold exactly one element.
  for (const wchar_t* text : {L"CN", L"CN=", L"XX=a", L"CN=a,DC=b", L"CN= a"}) {
    EXPECT_EQ(kInvalidLdapString, ErrorOf([&] { LdapRdnType{std::wstring(text)}; }).GetCode())
        << Common::WideToUtf8String(text);
  }
  EXPECT_EQ(kInvalidLdapString, ErrorOf([] { LdapRdnType(RdnCn, L""); }).GetCode());
  // A type number out of range is reported as kApplicationError, apart from the syntax error that
  // a bad value gives.
  EXPECT_EQ(kApplicationError, ErrorOf([] { LdapRdnType(9, L"x"); }).GetCode());
  EXPECT_EQ(kApplicationError, ErrorOf([] { LdapRdnType(-1, L"x"); }).GetCode());
}

TEST(LdapDn, LeafValuesAndLists) {
  EXPECT_EQ(L"ms-Exch-MDB-Availability-Group",
            GetDnLeafValue(L"CN=ms-Exch-MDB-Availability-Group,CN=Schema,CN=Configuration,DC=example,DC=test"));
  // An empty DN has an empty leaf and raises nothing, unlike the bare name without a type below.
  EXPECT_EQ(L"", GetDnLeafValue(L""));
  EXPECT_EQ(kInvalidLdapString, ErrorOf([] { GetDnLeafValue(L"msExchMDBAvailabilityGroup"); }).GetCode());

  const std::vector<LdapDnType> list = ParseDnList({L"CN=a,DC=x", L"CN=b,DC=x"});
  ASSERT_EQ(2u, list.size());
  // The leaf is the last element because the elements run from the root.
  EXPECT_EQ(L"b", list[1].GetElements().back().GetValue());
  // One bad entry fails the whole call, although the first entry is valid, so callers get no
  // partial list.
  EXPECT_EQ(kInvalidLdapString, ErrorOf([] { ParseDnList({L"CN=a,DC=x", L"SN=b", L"CN= c"}); }).GetCode());
}

}  // namespace
