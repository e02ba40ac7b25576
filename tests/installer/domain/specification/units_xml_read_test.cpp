// Reading the installer units XML: how fields become properties, and the
// documents that fail the whole read.

#include <gtest/gtest.h>

#include "core/xml/xml_errors.h"
#include "installer/domain/files/installation_document_limit.h"
#include "installer/domain/domain_test_support.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/domain/units_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using DomainTest::Raised;
using DomainTest::ReadText;
using DomainTest::UnitsDocument;

// One reading case: the records to put into a document, and the value and attributes that property
// "p" of unit "a" must then have. The records therefore need a unit with the id "a".
struct FieldCase {
  // Used as the test's name suffix, so it must be unique within the suite and made of characters
  // that GoogleTest allows in names.
  const char* name;
  std::string records;
  std::wstring value;
  std::vector<std::wstring> attributes;
};

class FieldReading : public ::testing::TestWithParam<FieldCase> {};

// UnitsDocument puts the elements around the records that the reader expects, so a case spells out
// only the part it is about.
TEST_P(FieldReading, GivesThePropertyOfUnitA) {
  const auto specification = ReadText(UnitsDocument(GetParam().records));
  const auto unit = specification->Get(L"a");
  EXPECT_EQ(unit->GetProperty("p"), GetParam().value);
  EXPECT_EQ(unit->GetPropertyAttributes("p"), GetParam().attributes);
}

// A present value attribute wins even when empty, so the text "ignored" is not used. Without one,
// the character data is joined around child elements: "x", then "y", gives "xy". A repeated field
// replaces the value, but replaces the attributes only if it has its own, so "hidden" from the
// first field stays. The list "hidden;a\;b" splits at the bare semicolon only, giving "hidden" and
// "a;b".
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldReading,
    ::testing::Values(
        FieldCase{"EmptyValueAttribute",
                  R"(<record><field name="id" value="a"/><field name="p" value="">ignored</field></record>)", L"", {}},
        FieldCase{"CharacterDataWithoutValue",
                  R"(<record><field name="id" value="a"/><field name="p">x<b/>y</field></record>)", L"xy", {}},
        FieldCase{"LaterFieldWins",
                  R"(<record><field name="id" value="a"/><field name="p" value="1"/><field name="p" value="2"/></record>)",
                  L"2", {}},
        FieldCase{"EscapedSemicolonStaysInWord",
                  R"(<record><field name="id" value="a"/><field name="p" value="v" attributes="hidden;a\;b"/></record>)",
                  L"v", {L"hidden", L"a;b"}},
        FieldCase{"LaterFieldWithoutAttributesKeepsThem",
                  R"(<record><field name="id" value="a"/><field name="p" value="1" attributes="hidden"/>)"
                  R"(<field name="p" value="2"/></record>)",
                  L"2", {L"hidden"}},
        FieldCase{"AnyRecordNameOtherChildrenAndTextIgnored",
                  R"(<unit>text<field name="id" value="a"/><other name="p" value="no"/><field name="p" value="yes"/></unit>)",
                  L"yes", {}},
        FieldCase{"EntitiesDecoded", R"(<record><field name="id" value="a"/><field name="p" value="&lt;list&gt;"/></record>)",
                  L"<list>", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two orders differ: "z" stays before "m" as in the document, while the fields written as id,
// b, a come back as a, b, id.
TEST(UnitsReading, UnitsKeepDocumentOrderAndFieldsComeInNameOrder) {
  const auto specification = ReadText(UnitsDocument(
      R"(<record><field name="id" value="z"/><field name="b" value=""/><field name="a" value=""/></record>)"
      R"(<record><field name="id" value="m"/></record>)"));
  EXPECT_EQ(DomainTest::Ids(specification->GetUnits(nullptr)), (std::vector<std::wstring>{L"z", L"m"}));
  EXPECT_EQ(specification->Get(L"z")->GetPropertyNames(), (std::vector<std::string>{"a", "b", "id"}));
}

// A document whose read must fail, with the error code and, where given, the exact error text.
struct FailureCase {
  const char* name;
  std::string document;
  std::uint32_t code;
  std::wstring text;  // empty: not compared
};

class FailingRead : public ::testing::TestWithParam<FailureCase> {};

// The assignment happens only if ReadText returns, so after an error the pointer is still null and
// the caller holds no partly filled specification.
TEST_P(FailingRead, RaisesAndGivesNoSpecification) {
  EnterpriseInstaller::SpecificationPtr specification;
  const Common::Error error = Raised([&] { specification = ReadText(GetParam().document); });
  // The full error text is added to the failure message, because a differing code alone says
  // little about what went wrong in the read.
  EXPECT_EQ(error.GetCode(), GetParam().code) << error.GetFullTextUtf8();
  if (!GetParam().text.empty()) {
    EXPECT_EQ(error.GetText(), GetParam().text);
  }
  EXPECT_FALSE(specification);
}

// Valid by itself, so a case built with it fails for its other part. Used twice, it gives a
// duplicate id.
const std::string kGoodRecord = R"(<record><field name="id" value="good"/></record>)";

// The codes separate three kinds of failure. A record without an id gives the missing property
// code. Well-formed XML that breaks the expected structure, such as an absent db, a nameless field
// or a repeated id, gives an internal error. Text that is not complete XML, the empty document
// included, gives the parser's own code.
INSTANTIATE_TEST_SUITE_P(
    Documents, FailingRead,
    ::testing::Values(
        FailureCase{"RecordWithoutId", UnitsDocument(kGoodRecord + R"(<record><field name="x" value="1"/></record>)"),
                    EnterpriseInstaller::kPropertyNotFoundCode, L"Property 'id' is not found."},
        FailureCase{"DuplicateId", UnitsDocument(kGoodRecord + kGoodRecord), EnterpriseInstaller::kInternalErrorCode,
                    L"An internal error."},
        FailureCase{"FieldWithoutName", UnitsDocument(R"(<record><field name="id" value="a"/><field value="1"/></record>)"),
                    EnterpriseInstaller::kInternalErrorCode, L"An internal error."},
        FailureCase{"FieldWithEmptyName",
                    UnitsDocument(R"(<record><field name="id" value="a"/><field name="" value="1"/></record>)"),
                    EnterpriseInstaller::kInternalErrorCode, L""},
        FailureCase{"NoDb", "<root><installer><units/></installer></root>", EnterpriseInstaller::kInternalErrorCode, L""},
        // Only the first "installer" is looked into.
        FailureCase{"DbInSecondInstaller", "<root><installer/><installer><db/></installer></root>",
                    EnterpriseInstaller::kInternalErrorCode, L""},
        // Complete records before the break are not used either.
        FailureCase{"SyntaxErrorAfterGoodRecords",
                    "<root><installer><db>" + kGoodRecord + R"(<record><field name="id" value="b")",
                    Xml::ErrorCode::kNotWellFormed, L""},
        FailureCase{"EmptyDocument", "", Xml::ErrorCode::kNotWellFormed, L""}),
    [](const auto& info) { return std::string(info.param.name); });

// Units are added one by one while reading and are not taken back on an error. Here the second
// record repeats the id "good" and raises, but the first is already in. A caller that passes its
// own specification must expect it to be partly filled after a failure.
TEST(UnitsReading, UnitsBeforeTheFailingRecordStayInAGivenSpecification) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  auto stream = DomainTest::MemoryStream(UnitsDocument(kGoodRecord + kGoodRecord));
  const Common::Error error = Raised([&] { EnterpriseInstaller::ReadUnitsFromFile(*stream, *specification); });
  EXPECT_EQ(error.GetCode(), EnterpriseInstaller::kInternalErrorCode);
  EXPECT_EQ(DomainTest::Ids(specification->GetUnits(nullptr)), (std::vector<std::wstring>{L"good"}));
}

// A document of the installation files is read only up to its bound: one
// huge value is refused with a clear error instead of costing its size many
// times over in memory and time.
TEST(UnitsReading, ADocumentBeyondTheBoundIsRefused) {
  // The value alone is as long as the bound, so together with the markup around it the document is
  // certain to exceed it.
  const std::string huge(EnterpriseInstaller::kMaxInstallationDocumentBytes, 'x');
  const Common::Error error = Raised([&] {
    ReadText(UnitsDocument(R"(<record><field name="id" value="a"/><field name="p" value=")" + huge + R"("/></record>)"));
  });
  // The document is well formed apart from its size, so this code can come only from the bound.
  EXPECT_EQ(error.GetCode(), Xml::ErrorCode::kDocumentTooLarge) << error.GetFullTextUtf8();
}

// Both "a" children have a "b", and only the one under the first "a" is the right answer. A path
// that leads nowhere gives null, while a null starting node is an error.
TEST(UnitsReading, GetXpathFollowsFirstChildrenAndRefusesNull) {
  auto root = std::make_unique<Xml::Node>("root");
  // The reference is used again after the root gets a second child, so it has to stay valid when
  // siblings are appended.
  auto& first = root->AppendChild(std::make_unique<Xml::Node>("a"));
  root->AppendChild(std::make_unique<Xml::Node>("a")).AppendChild(std::make_unique<Xml::Node>("b"));
  auto& target = first.AppendChild(std::make_unique<Xml::Node>("b"));
  EXPECT_EQ(EnterpriseInstaller::GetXpath(root.get(), "a/b"), &target);
  EXPECT_EQ(EnterpriseInstaller::GetXpath(root.get(), "a/c"), nullptr);
  // The path goes on below "b", which has no children. Running out of nodes midway gives null,
  // just like a missing last step.
  EXPECT_EQ(EnterpriseInstaller::GetXpath(root.get(), "a/b/c/d"), nullptr);
  EXPECT_EQ(Raised([] { EnterpriseInstaller::GetXpath(nullptr, "a"); }).GetCode(),
            EnterpriseInstaller::kInternalErrorCode);
}

}  // namespace
