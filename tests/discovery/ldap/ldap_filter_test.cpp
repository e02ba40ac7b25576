/*
 * Checks two rewrites of search filter text: escaping a value before it is put into a filter, and
 * replacing short objectCategory tests with objectClass tests. Both work on plain strings and need
 * no server.
 */
#include "discovery/ldap/ldap_filter.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "discovery/ldap/search_filter.h"

namespace {

using namespace DedIzeriz;

TEST(LdapFilter, EscapesTheFiveSpecialCharacters) {
  const struct {
    std::wstring value;
    std::wstring escaped;
  } cases[] = {
      {L"*()\\", L"\\2A\\28\\29\\5C"},
      {std::wstring(L"a\0b", 3), L"a\\00b"},
      {L"mbx01.example.test", L"mbx01.example.test"},
      {L"CN=DAG (East),CN=Groups", L"CN=DAG \\28East\\29,CN=Groups"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.escaped, EscapeLdapFilterValue(c.value)) << Common::WideToUtf8String(c.value);
}

// Only a whole test with a plain class name is rewritten, whatever the case of the attribute name.
// A DN, a wildcard, a longer attribute name, escaped parentheses within a value and a test without
// its closing parenthesis stay as they are.
TEST(LdapFilter, ShortObjectCategoriesBecomeClassTests) {
  const struct {
    const wchar_t* filter;
    const wchar_t* expanded;
  } cases[] = {
      {L"(objectCategory=msExchExchangeServer)", L"(objectClass=msExchExchangeServer)"},
      {L"(&(|(objectCategory=msExchPrivateMDB)(OBJECTCATEGORY=msExchPublicMDB))(cn=x))",
       L"(&(|(objectClass=msExchPrivateMDB)(objectClass=msExchPublicMDB))(cn=x))"},
      {L"(objectCategory=CN=Person,CN=Schema,DC=x)", L"(objectCategory=CN=Person,CN=Schema,DC=x)"},
      {L"(objectCategory=*)", L"(objectCategory=*)"},
      {L"(objectCategory=ms*)", L"(objectCategory=ms*)"},
      {L"(description=\\28objectCategory=x\\29)", L"(description=\\28objectCategory=x\\29)"},
      {L"(objectCategoryX=y)", L"(objectCategoryX=y)"},
      {L"(objectCategory=unterminated", L"(objectCategory=unterminated"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expanded, Detail::ExpandShortObjectCategories(c.filter)) << Common::WideToUtf8String(c.filter);
}

}  // namespace
