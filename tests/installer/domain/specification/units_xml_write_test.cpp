// Writing the units XML: the exact bytes, hidden values and attribute lists.

#include <gtest/gtest.h>

#include "installer/domain/units_test_support.h"

namespace {

using DomainTest::MakeSpecification;
using DomainTest::WriteText;

// The data makes each writing rule visible. Unit "b" precedes "a", so sorting the units would
// show; "z" is set before "displayName", so leaving the fields unsorted would show. The ampersand
// and quotes need escaping, the accented letter needs UTF-8, and "x;y" needs its semicolon escaped
// in the attribute list.
EnterpriseInstaller::SpecificationPtr TwoUnits() {
  auto specification = MakeSpecification({{{"id", L"b"}, {"z", L"last"}, {"displayName", L"B & \"co\""}},
                                          {{"id", L"a"}, {"secret", L"s3cr\u00e9t"}}});
  specification->Get(L"a")->SetPropertyAttributes("secret", {L"hidden", L"x;y"});
  return specification;
}

// The secret is inserted as it stands, so it must be passed in the form it has in the file:
// already escaped and in UTF-8.
std::string Expected(const std::string& secret) {
  return "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
         "<root>\r\n"
         "\t<installer>\r\n"
         "\t\t<db>\r\n"
         "\t\t\t<record>\r\n"
         "\t\t\t\t<field name=\"displayName\" value=\"B &amp; &quot;co&quot;\" />\r\n"
         "\t\t\t\t<field name=\"id\" value=\"b\" />\r\n"
         "\t\t\t\t<field name=\"z\" value=\"last\" />\r\n"
         "\t\t\t</record>\r\n"
         "\t\t\t<record>\r\n"
         "\t\t\t\t<field name=\"id\" value=\"a\" />\r\n"
         "\t\t\t\t<field attributes=\"hidden;x\\;y\" name=\"secret\" value=\"" +
         secret +
         "\" />\r\n"
         "\t\t\t</record>\r\n"
         "\t\t</db>\r\n"
         "\t</installer>\r\n"
         "</root>\r\n";
}

// Hiding empties only the value of "secret". The field itself, its attributes and the values of
// the other fields stay.
TEST(UnitsWriting, WritesByteExactWithHiddenValuesEmptied) {
  EXPECT_EQ(WriteText(*TwoUnits(), true), Expected(""));
}

TEST(UnitsWriting, WritesHiddenValuesWhenNotHiding) {
  // U+00E9 becomes the two bytes C3 A9. The escape ends by itself before the "t", which is not a
  // hexadecimal digit.
  EXPECT_EQ(WriteText(*TwoUnits(), false), Expected("s3cr\xC3\xA9t"));
}

// An attribute list, the text it must be written as, and whether it makes the value disappear.
struct AttributesCase {
  const char* name;
  std::vector<std::wstring> attributes;
  bool hidden;
  std::string written;  // the attributes text; empty: no attribute
};

class AttributesWriting : public ::testing::TestWithParam<AttributesCase> {};

// Hiding is switched on for every case, so the value is dropped or kept because of the attribute
// words alone.
TEST_P(AttributesWriting, JoinsTheWordsAndHidesOnlyForHidden) {
  auto specification = MakeSpecification({{{"id", L"a"}, {"p", L"value"}}});
  specification->Get(L"a")->SetPropertyAttributes("p", GetParam().attributes);
  const std::string text = WriteText(*specification, true);
  // With no written text the whole attribute goes, including the space after it, so the field must
  // start directly with its name.
  const std::string attributes =
      GetParam().written.empty() ? std::string() : "attributes=\"" + GetParam().written + "\" ";
  const std::string value = GetParam().hidden ? "" : "value";
  EXPECT_NE(text.find("<field " + attributes + "name=\"p\" value=\"" + value + "\" />"), std::string::npos) << text;
}

// Only a whole word equal to "hidden", at any place in the list, hides the value: "Hidden" and the
// single word "hidden;x" do not. Separators inside a word get a backslash, and a backslash is
// doubled, so a\b is written as a\\b. The words "" and "x" are written as "x", not ";x", so a
// leading empty word does not survive.
INSTANTIATE_TEST_SUITE_P(
    Lists, AttributesWriting,
    ::testing::Values(AttributesCase{"None", {}, false, ""}, AttributesCase{"Hidden", {L"hidden"}, true, "hidden"},
                      AttributesCase{"HiddenNotFirst", {L"secure", L"hidden"}, true, "secure;hidden"},
                      AttributesCase{"CaseCounts", {L"Hidden"}, false, "Hidden"},
                      AttributesCase{"PartOfAWordDoesNotCount", {L"hidden;x"}, false, "hidden\\;x"},
                      AttributesCase{"EscapesBackslash", {L"a\\b"}, false, "a\\\\b"},
                      AttributesCase{"LeadingEmptyWordLost", {L"", L"x"}, false, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// Written without hiding, since hidden values would otherwise be lost and could not be compared.
TEST(UnitsWriting, WrittenUnitsReadBackWithTheirValuesAndAttributes) {
  const auto original = TwoUnits();
  const auto copy = DomainTest::ReadText(WriteText(*original, false));
  // Compared first, and with ASSERT, so that the lookups by id below do not raise for a missing
  // unit.
  ASSERT_EQ(DomainTest::Ids(copy->GetUnits(nullptr)), DomainTest::Ids(original->GetUnits(nullptr)));
  for (const auto& unit : original->GetUnits(nullptr)) {
    const auto read = copy->Get(unit->GetProperty("id"));
    ASSERT_EQ(read->GetPropertyNames(), unit->GetPropertyNames());
    for (const auto& name : unit->GetPropertyNames()) {
      EXPECT_EQ(read->GetProperty(name), unit->GetProperty(name)) << name;
      EXPECT_EQ(read->GetPropertyAttributes(name), unit->GetPropertyAttributes(name)) << name;
    }
  }
}

}  // namespace
