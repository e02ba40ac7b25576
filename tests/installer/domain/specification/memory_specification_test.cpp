// The in-memory specification and its units.

#include <gtest/gtest.h>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/specification/specification_errors.h"
#include "installer/domain/units_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using DomainTest::Ids;
using DomainTest::MakeSpecification;
using DomainTest::MakeUnit;
using DomainTest::Raised;
using EnterpriseInstaller::SpecificationUnitPtr;

// Reading a value and reading attributes fail alike, with kPropertyNotFoundCode, when the property
// is absent. The text quotes the requested name, so the caller can tell which property was
// missing.
TEST(SpecificationUnit, MissingPropertyRaisesWithItsName) {
  const auto unit = MakeUnit({{"id", L"a"}});
  const Common::Error error = Raised([&] { unit->GetProperty("settings.mode"); });
  EXPECT_EQ(error.GetCode(), EnterpriseInstaller::kPropertyNotFoundCode);
  EXPECT_EQ(error.GetText(), L"Property 'settings.mode' is not found.");
  EXPECT_EQ(Raised([&] { unit->GetPropertyAttributes("x"); }).GetCode(), EnterpriseInstaller::kPropertyNotFoundCode);
}

// A property holds a value and an attribute list that are set separately. Whichever setter comes
// first creates the property with the other part empty, and a later setter leaves that other part
// alone.
TEST(SpecificationUnit, SettersCreateThePropertyAndKeepTheOtherPart) {
  const auto unit = MakeUnit({});
  unit->SetPropertyAttributes("b", {L"hidden"});
  EXPECT_EQ(unit->GetProperty("b"), L"");
  unit->SetProperty("b", L"v");
  EXPECT_EQ(unit->GetPropertyAttributes("b"), std::vector<std::wstring>{L"hidden"});
  // An empty value still makes the property exist: HasProperty tells presence, not whether there
  // is text.
  unit->SetProperty("a", L"");
  EXPECT_TRUE(unit->HasProperty("a"));
  EXPECT_TRUE(unit->GetPropertyAttributes("a").empty());
  EXPECT_FALSE(unit->HasProperty("A"));
  // "b" was created before "a", so this order shows that names come back sorted and not in order
  // of creation.
  EXPECT_EQ(unit->GetPropertyNames(), (std::vector<std::string>{"a", "b"}));
}

// Ids are compared with case. Find answers null for an unknown id, while Get raises and puts the
// id into the text just as it was asked for.
TEST(MemorySpecification, FindsByExactIdAndGetRaisesForMissing) {
  const auto specification = MakeSpecification({{{"id", L"agentCore"}}, {{"id", L"b"}}});
  // The pointers are compared, so Find must hand out the very object that GetUnits lists, not an
  // equal copy.
  EXPECT_EQ(specification->Find(L"agentCore"), specification->GetUnits(nullptr)[0]);
  EXPECT_EQ(specification->Find(L"AgentCore"), nullptr);
  const Common::Error error = Raised([&] { specification->Get(L"agentcore"); });
  EXPECT_EQ(error.GetCode(), EnterpriseInstaller::kUnitNotFoundCode);
  EXPECT_EQ(error.GetText(), L"A component with ID 'agentcore' is not found in the repository.");
}

TEST(MemorySpecification, UnitsAreLiveObjects) {
  const auto specification = MakeSpecification({{{"id", L"a"}}});
  specification->Find(L"a")->SetProperty("selection.state", L"1");
  EXPECT_EQ(specification->Get(L"a")->GetProperty("selection.state"), L"1");
}

// Each refused Add must leave the specification as it was, so the size and the first unit are
// checked only after all three refusals.
TEST(MemorySpecification, AddRefusesDuplicateAndMissingIdsUnchanged) {
  auto specification = MakeSpecification({{{"id", L"a"}}});
  const auto first = specification->Get(L"a");
  // The extra "x" makes this a different unit under the same id. Had Add replaced the stored one,
  // the pointer check on `first` below would notice it.
  EXPECT_EQ(Raised([&] { specification->Add(MakeUnit({{"id", L"a"}, {"x", L"1"}})); }).GetCode(),
            EnterpriseInstaller::kInternalErrorCode);
  // A unit without an id fails with the code of a missing property, unlike a duplicate or null
  // unit, which gives an internal error.
  EXPECT_EQ(Raised([&] { specification->Add(MakeUnit({{"x", L"1"}})); }).GetCode(),
            EnterpriseInstaller::kPropertyNotFoundCode);
  EXPECT_EQ(Raised([&] { specification->Add(nullptr); }).GetCode(), EnterpriseInstaller::kInternalErrorCode);
  EXPECT_EQ(specification->GetUnits(nullptr).size(), 1u);
  EXPECT_EQ(specification->Get(L"a"), first);
  specification->Add(MakeUnit({{"id", L"b"}}));
  EXPECT_EQ(specification->Get(L"b")->GetProperty("id"), L"b");
}

TEST(MemorySpecification, QueriesKeepOrderOfAdditionAndEmptyFilterFindsNothing) {
  const auto specification = MakeSpecification(
      {{{"id", L"z"}, {"msi.package", L"A.msi"}}, {{"id", L"a"}}, {{"id", L"m"}, {"msi.package", L"A.msi"}}});
  EXPECT_EQ(Ids(specification->GetUnits(nullptr)), (std::vector<std::wstring>{L"z", L"a", L"m"}));
  // Null means opposite things to the two queries: GetUnits(nullptr) lists every unit, but
  // HasUnits(nullptr) is false even though there are units.
  EXPECT_FALSE(specification->HasUnits(nullptr));
  auto package = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  package->AddEqual("msi.package", L"A.msi");
  EXPECT_EQ(Ids(specification->GetUnits(package)), (std::vector<std::wstring>{L"z", L"m"}));
  EXPECT_TRUE(specification->HasUnits(package));
  // The EmptyFilter object accepts units, so it must not be confused with passing no filter at
  // all.
  EXPECT_TRUE(specification->HasUnits(std::make_shared<EnterpriseInstaller::EmptyFilter<SpecificationUnitPtr>>()));
  package->AddEqual("msi.package", L"B.msi");
  // The units "z" and "m" still have A.msi, so a true result here would mean that the two AddEqual
  // calls were treated as alternatives.
  EXPECT_FALSE(specification->HasUnits(package));
}

TEST(MemorySpecification, HasUnitsStopsAtTheFirstAcceptedUnit) {
  struct Counting : EnterpriseInstaller::UnitFilter {
    // Mutable because Accept is const, yet has to count its calls.
    mutable int asked = 0;
    bool Accept(const SpecificationUnitPtr& unit) const override {
      ++asked;
      return unit->GetProperty("id") == L"b";
    }
  };
  const auto specification = MakeSpecification({{{"id", L"a"}}, {{"id", L"b"}}, {{"id", L"c"}}});
  auto filter = std::make_shared<Counting>();
  EXPECT_TRUE(specification->HasUnits(filter));
  // "a" is asked and refused, "b" is asked and accepted, and "c" must not be asked, which makes 2.
  EXPECT_EQ(filter->asked, 2);
}

}  // namespace
