// Selecting units by their properties.

#include <gtest/gtest.h>

#include <functional>

#include "installer/domain/filters/property_filter.h"
#include "installer/domain/units_test_support.h"

namespace {

using EnterpriseInstaller::PropertyFilter;

// One row of the table: the conditions to put on a fresh filter, the properties of the unit it is
// asked about, and the expected answer.
struct PropertyCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters and
  // digits.
  const char* name;
  std::function<void(PropertyFilter&)> conditions;
  DomainTest::Properties unit;
  bool accepted;
};

class PropertyFiltering : public ::testing::TestWithParam<PropertyCase> {};

// A new filter is made for each row, so conditions of one row cannot affect another. The unit is
// built from the row's properties alone; a property not listed there is missing, which is
// different from being empty.
TEST_P(PropertyFiltering, AcceptsOnlyWhenEveryConditionHolds) {
  PropertyFilter filter;
  GetParam().conditions(filter);
  EXPECT_EQ(filter.Accept(DomainTest::MakeUnit(GetParam().unit)), GetParam().accepted);
}

// Adds nothing, which leaves the filter accepting a unit without properties.
const auto kNone = [](PropertyFilter&) {};

// A missing property fails "present", "equal" and "list contains", but passes "absent" and "not
// equal". An empty value still counts as present, so "equal to empty" needs the property to exist.
// Values are compared exactly, including case, blanks and leading zeros: "01" and "1 " are not
// "1". Lists are split at semicolons, and a backslash keeps one inside an item: "x;a\\;b" in the
// source holds the items "x" and "a;b", while "x;a;b" holds three.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PropertyFiltering,
    ::testing::Values(
        PropertyCase{"NoConditionsAcceptsAll", kNone, {}, true},
        PropertyCase{"PresentWithEmptyValue", [](auto& f) { f.AddPresent("a"); }, {{"a", L""}}, true},
        PropertyCase{"PresentMissing", [](auto& f) { f.AddPresent("a"); }, {{"b", L"1"}}, false},
        PropertyCase{"AbsentMissing", [](auto& f) { f.AddAbsent("a"); }, {{"b", L"1"}}, true},
        PropertyCase{"AbsentPresent", [](auto& f) { f.AddAbsent("a"); }, {{"a", L""}}, false},
        PropertyCase{"EqualExact", [](auto& f) { f.AddEqual("a", L"1"); }, {{"a", L"1"}}, true},
        PropertyCase{"EqualLeadingZero", [](auto& f) { f.AddEqual("a", L"1"); }, {{"a", L"01"}}, false},
        PropertyCase{"EqualTrailingBlank", [](auto& f) { f.AddEqual("a", L"1"); }, {{"a", L"1 "}}, false},
        PropertyCase{"EqualCase", [](auto& f) { f.AddEqual("a", L"AgentCore"); }, {{"a", L"agentCore"}}, false},
        PropertyCase{"EqualEmptyNeedsProperty", [](auto& f) { f.AddEqual("a", L""); }, {}, false},
        PropertyCase{"EqualEmptyValue", [](auto& f) { f.AddEqual("a", L""); }, {{"a", L""}}, true},
        PropertyCase{"NotEqualMissingPasses", [](auto& f) { f.AddNotEqual("a", L"1"); }, {}, true},
        PropertyCase{"NotEqualSame", [](auto& f) { f.AddNotEqual("a", L"1"); }, {{"a", L"1"}}, false},
        PropertyCase{"NotEqualOther", [](auto& f) { f.AddNotEqual("a", L"1"); }, {{"a", L"0"}}, true},
        PropertyCase{"ListContainsItem", [](auto& f) { f.AddListContains("l", L"b"); }, {{"l", L"a;b;c"}}, true},
        PropertyCase{"ListContainsPartOfItem", [](auto& f) { f.AddListContains("l", L"b"); }, {{"l", L"a;bc"}},
                     false},
        PropertyCase{"ListContainsMissing", [](auto& f) { f.AddListContains("l", L"b"); }, {}, false},
        PropertyCase{"ListContainsEscapedSemicolon", [](auto& f) { f.AddListContains("l", L"a;b"); },
                     {{"l", L"x;a\\;b"}}, true},
        PropertyCase{"ListContainsBareSemicolonIsTwoItems", [](auto& f) { f.AddListContains("l", L"a;b"); },
                     {{"l", L"x;a;b"}}, false},
        PropertyCase{"AllConditionsHold",
                     [](auto& f) {
                       // One condition of each kind, each met in its own way: p is empty but
                       // there, q is left out of the unit, e matches, n is 0 rather than 1, and l
                       // is a list with a single item.
                       f.AddPresent("p");
                       f.AddAbsent("q");
                       f.AddEqual("e", L"1");
                       f.AddNotEqual("n", L"1");
                       f.AddListContains("l", L"x");
                     },
                     {{"p", L""}, {"e", L"1"}, {"n", L"0"}, {"l", L"x"}}, true},
        PropertyCase{"OneConditionFails",
                     [](auto& f) {
                       f.AddPresent("p");
                       f.AddEqual("e", L"1");
                       // A second condition on the same property does not stand in as an
                       // alternative. The unit's 1 meets the first and fails this one, so the unit
                       // is refused; no value could meet both.
                       f.AddEqual("e", L"2");
                     },
                     {{"p", L""}, {"e", L"1"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
