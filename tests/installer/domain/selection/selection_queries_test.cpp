// The selection's questions, its refusal of units that are not selectable,
// and the selection filter.

#include <gtest/gtest.h>

#include <functional>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_filter.h"
#include "installer/domain/selection/selection_test_support.h"
#include "core/installer/internal_error.h"

namespace {

using DomainTest::Ids;
using DomainTest::Raised;
using EnterpriseInstaller::SelectionFilter;
using SelectionTest::Units;

// Supplies one set of units that the query and filter tests interpret, covering selected,
// unselected, disabled, supportive and unselectable ones. Tests rebuild the units from these
// lines, so changes made in one do not reach another. The filter tests put a selection inside a
// filter and pass it to GetUnits, then compare the ids that come back. Adding a unit here changes
// the lists expected by those tests.
const std::vector<std::string> kUnits{
    "settings",
    "on: selection.state=1",
    "off: selection.state=0",
    "other: selection.state=true",
    "gone: selection.state=0, selection.disabled=1, selection.noLongerUsed=",
    "helper: selection.state=1, selection.supportive=0, msi.feature=Helper",
    "featured: selection.state=1, msi.feature=F",
};

// State is compared by value, so "true" does not select. Supportive and no longer used go by the
// presence of the property: helper has supportive=0 and gone has an empty value, and both count.
TEST(SelectionQueries, OnlyTheExactTextsCount) {
  const auto specification = Units(kUnits);
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  // settings has no selection.state, which makes it unselectable. This question answers false for
  // such a unit, while the other questions raise an error.
  EXPECT_FALSE(selection->IsSelectable(specification->Get(L"settings")));
  EXPECT_TRUE(selection->IsSelected(specification->Get(L"on")));
  EXPECT_FALSE(selection->IsSelected(specification->Get(L"other")));
  EXPECT_TRUE(selection->IsSupportive(specification->Get(L"helper")));
  EXPECT_TRUE(selection->IsNoLongerUsed(specification->Get(L"gone")));
  EXPECT_FALSE(selection->IsNoLongerUsed(specification->Get(L"on")));
}

// The refusal is an internal error, not a quiet false. IsSelectable accepts an unselectable unit
// but refuses null. The last call starts from the selectable a and fails when its dependency list
// leads to settings.
TEST(SelectionQueries, EveryOperationRefusesAUnitThatIsNotSelectable) {
  const auto specification = Units({"settings", "a: selection.state=0, selection.depends=settings"});
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  const auto settings = specification->Get(L"settings");
  const std::vector<std::function<void()>> calls{
      [&] { selection->Select(settings); },
      [&] { selection->Deselect(settings); },
      [&] { selection->Disable(settings, L"why"); },
      [&] { selection->IsSelected(settings); },
      [&] { selection->IsDisabled(settings, nullptr); },
      [&] { selection->IsSupportive(settings); },
      [&] { selection->IsNoLongerUsed(settings); },
      [&] { selection->IsSelectable(nullptr); },
      // Reached through a list.
      [&] { selection->Select(specification->Get(L"a")); },
  };
  // The lambdas carry no names, so the index identifies the call that failed.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(Raised(calls[i]).GetCode(), EnterpriseInstaller::kInternalErrorCode) << "call " << i;
  }
}

// The first selection object is gone before the second one is created. The choice survives because
// it is stored in the unit's properties, not in the selection.
TEST(SelectionQueries, SelectionObjectsShareTheStateOfTheUnits) {
  const auto specification = Units({"a: selection.state=0"});
  EnterpriseInstaller::CreateSelection(specification)->Select(specification->Get(L"a"));
  EXPECT_TRUE(EnterpriseInstaller::CreateSelection(specification)->IsSelected(specification->Get(L"a")));
}

struct FilterCase {
  // Becomes part of the test name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  // Sets criteria on a fresh filter; a criterion left unset does not restrict the result, which
  // differs from setting it to false.
  std::function<void(SelectionFilter&)> criteria;
  // Ids in the order of kUnits, as the comparison is ordered.
  std::vector<std::wstring> accepted;
};

class SelectionFiltering : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SelectionFiltering, AcceptsSelectableUnitsMatchingEveryCriterion) {
  const auto specification = Units(kUnits);
  auto filter = std::make_shared<SelectionFilter>(EnterpriseInstaller::CreateSelection(specification));
  GetParam().criteria(*filter);
  EXPECT_EQ(Ids(specification->GetUnits(filter)), GetParam().accepted);
}

// With no criteria the filter still drops settings, because it is not selectable. "NotSelected"
// takes in other, whose "true" is not the selected text, and gone, whose disabling does not matter
// to that criterion.
INSTANTIATE_TEST_SUITE_P(
    Criteria, SelectionFiltering,
    ::testing::Values(
        FilterCase{"None", [](auto&) {}, {L"on", L"off", L"other", L"gone", L"helper", L"featured"}},
        FilterCase{"Selected", [](auto& f) { f.SetSelected(true); }, {L"on", L"helper", L"featured"}},
        FilterCase{"NotSelected", [](auto& f) { f.SetSelected(false); }, {L"off", L"other", L"gone"}},
        FilterCase{"Disabled", [](auto& f) { f.SetDisabled(true); }, {L"gone"}},
        FilterCase{"SelectedNotSupportive",
                   [](auto& f) {
                     // Criteria narrow each other: selected alone gives on, helper and featured,
                     // and asking for not supportive then removes helper.
                     f.SetSelected(true);
                     f.SetSupportive(false);
                   },
                   {L"on", L"featured"}},
        FilterCase{"InUse", [](auto& f) { f.SetNoLongerUsed(false); },
                   {L"on", L"off", L"other", L"helper", L"featured"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectionQueries, SelectedWithPropertyFilter) {
  const auto specification = Units(kUnits);
  // Both conditions must hold: on is selected but has no msi.feature. helper stays in although it
  // is supportive, since this filter does not ask about that.
  const auto filter = EnterpriseInstaller::CreateSelectedWithPropertyFilter(
      EnterpriseInstaller::CreateSelection(specification), "msi.feature");
  EXPECT_EQ(Ids(specification->GetUnits(filter)), (std::vector<std::wstring>{L"helper", L"featured"}));
}

}  // namespace
