/*
 * Checks the rules for writing MSI properties as one command-line text: which names are accepted,
 * how quotes in values are escaped, and when the list of hidden properties is added. Values may
 * hold anything and are escaped, while a bad name is an error, because a name stands outside the
 * quotes.
 */
#include "installer/operations/properties/msi_property_text.h"

#include <gtest/gtest.h>

#include "installer/operations/operations_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using namespace EnterpriseInstaller;

TEST(MsiPropertyText, Identifiers) {
  // A name starts with an ASCII letter or underscore; digits and periods may follow later. The
  // longest accepted name has 72 characters, so 73 is refused, as is an empty one.
  const std::pair<std::wstring, bool> cases[] = {
      {L"TARGETDIR", true},          {L"_Private.Name2", true},  {L"a", true},
      {std::wstring(72, L'A'), true}, {std::wstring(73, L'A'), false}, {L"", false},
      {L"2ND", false},               {L".NAME", false},          {L"A B", false},
      {L"A=B", false},               {L"A\"", false},            {L"NAMÉ", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(IsMsiIdentifier(name), valid) << name.size();
}

TEST(MsiPropertyText, ValuesEscapedOnceAndHiddenListed) {
  const MsiProperties properties{{L"ESX_PASSWORD", L"a\"b\"\"", true},
                                 {L"ADDLOCAL", L"A,B", false},
                                 {L"TARGETDIR", L"", false},
                                 {L"REGISTRATION_TOKEN", L"t", true}};
  // Each quote inside a value is doubled once: a"b"" becomes a""b"""" and the closing quote
  // follows. An empty value is still written, as TARGETDIR="".
  EXPECT_EQ(FormatMsiPropertiesText(properties),
            L"ESX_PASSWORD=\"a\"\"b\"\"\"\"\" ADDLOCAL=\"A,B\" TARGETDIR=\"\" REGISTRATION_TOKEN=\"t\" "
            L"MsiHiddenProperties=\"ESX_PASSWORD;REGISTRATION_TOKEN\"");
  EXPECT_EQ(FormatMsiPropertiesText({}), L"");
  EXPECT_EQ(FormatMsiPropertiesText({{L"REBOOT", L"ReallySuppress", false}}), L"REBOOT=\"ReallySuppress\"");
}

TEST(MsiPropertyText, OutsideValueCannotAddAProperty) {
  // Unescaped, this value would end its quotes and set REBOOT.
  const std::wstring text = FormatMsiPropertiesText({{L"CURRENT_LANGUAGE", L"en\" REBOOT=\"Force", false}});
  EXPECT_EQ(text, L"CURRENT_LANGUAGE=\"en\"\" REBOOT=\"\"Force\"");
}

TEST(MsiPropertyText, BadNameFails) {
  try {
    // The valid first property does not help: one bad name fails the whole call, and the error
    // text quotes that name.
    FormatMsiPropertiesText({{L"OK", L"1", false}, {L"X=\"1\" Y", L"2", false}});
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), kInternalErrorCode);
    EXPECT_NE(error.GetText().find(L"X=\"1\" Y"), std::wstring::npos);
  }
}

TEST(MsiPropertyText, HiddenListOnlyWhenSomethingIsHidden) {
  // Without a hidden property the list comes back unchanged.
  EXPECT_EQ(WithHiddenPropertiesList({{L"A", L"1", false}}).size(), 1u);
  const MsiProperties listed = WithHiddenPropertiesList({{L"A", L"1", true}, {L"B", L"2", false}});
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[2].name, L"MsiHiddenProperties");
  EXPECT_EQ(listed[2].value, L"A");
  // The added entry is not hidden itself, since it holds names and no secret values.
  EXPECT_FALSE(listed[2].hidden);
}

}  // namespace
