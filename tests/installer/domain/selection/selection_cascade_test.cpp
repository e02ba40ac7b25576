// Selecting and deselecting: what follows a unit along its "depends" and
// "extends" lists.

#include <gtest/gtest.h>

#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_test_support.h"

namespace {

using SelectionTest::States;
using SelectionTest::Units;

// One step on a set of units. A unit is written as its id, a colon and its properties, with
// semicolons between the ids of a list. The expected text gives id=state for each unit in the
// order of the specification, with ! after a disabled one.
struct CascadeCase {
  // Becomes part of the test's name through the lambda at the end, so it has to be unique and hold
  // only letters, digits and underscores.
  const char* name;
  std::vector<std::string> units;
  bool select;  // else deselect
  std::wstring target;
  std::string states;  // after the step
};

class Cascade : public ::testing::TestWithParam<CascadeCase> {};

// Compares the states of all units, not just of the target, so a unit changed by mistake fails the
// case too.
TEST_P(Cascade, ChangesExactlyTheUnitsThatFollow) {
  const auto specification = Units(GetParam().units);
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  const auto target = specification->Get(GetParam().target);
  if (GetParam().select) {
    selection->Select(target);
  } else {
    selection->Deselect(target);
  }
  EXPECT_EQ(States(*specification), GetParam().states);
}

// A tray that needs an agent that needs a supportive core; add-ons of the agent.
const std::vector<std::string> kDeselected{
    "core: selection.state=0, selection.supportive=1",
    "agent: selection.state=0, selection.depends=core",
    "tray: selection.state=0, selection.depends=agent",
    "addon: selection.state=0, selection.extends=agent, selection.supportive=",
    "plugin: selection.state=0, selection.extends=agent",
    "odd: selection.state=2, selection.extends=agent, selection.supportive=1",
};
// The same units as they stand after tray was selected, without plugin and odd, which that
// selection leaves alone. The deselecting cases start from here.
const std::vector<std::string> kSelected{
    "core: selection.state=1, selection.supportive=1",
    "agent: selection.state=1, selection.depends=core",
    "tray: selection.state=1, selection.depends=agent",
    "addon: selection.state=1, selection.extends=agent, selection.supportive=",
};

// Takes the units as a copy, so the shared list stays as it is for the other cases. The added
// units go to the end and so come last in the expected states.
std::vector<std::string> With(std::vector<std::string> units, const std::vector<std::string>& more) {
  units.insert(units.end(), more.begin(), more.end());
  return units;
}

// Selecting tray pulls in agent, then core, along depends; addon extends agent and is supportive,
// so it comes too, while plugin is not and odd keeps its state 2. Deselecting agent takes tray,
// which depends on it, and addon, whose only anchor it was. core is supportive and goes once no
// selected unit depends on it; with other selected it stays. An extension of a and c outlives a
// while c is selected. In the cyclic cases the units lead back to each other, so the walk must
// stop at those already changed.
INSTANTIATE_TEST_SUITE_P(
    Steps, Cascade,
    ::testing::Values(
        CascadeCase{"SelectTakesDependenciesAndSupportiveExtensions", kDeselected, true, L"tray",
                    "core=1 agent=1 tray=1 addon=1 plugin=0 odd=2"},
        CascadeCase{"SelectDoesNotReachDependents", kDeselected, true, L"core",
                    "core=1 agent=0 tray=0 addon=0 plugin=0 odd=2"},
        CascadeCase{"SelectSkipsUnknownIds", {"a: selection.state=0, selection.depends=ghost;b", "b: selection.state=0"},
                    true, L"a", "a=1 b=1"},
        CascadeCase{"SelectOfDisabledDoesNothing",
                    {"a: selection.state=0, selection.depends=b, selection.disabled=1", "b: selection.state=0"}, true,
                    L"a", "a=0! b=0"},
        CascadeCase{"DeselectTakesDependentsAndUnanchoredExtensions", kSelected, false, L"core",
                    "core=0 agent=0 tray=0 addon=0"},
        CascadeCase{"DeselectReleasesSupportiveDependency", kSelected, false, L"agent",
                    "core=0 agent=0 tray=0 addon=0"},
        CascadeCase{"SupportiveDependencyStaysWhileRequired",
                    With(kSelected, {"other: selection.state=1, selection.depends=core"}), false, L"agent",
                    "core=1 agent=0 tray=0 addon=0 other=1"},
        CascadeCase{"PlainDependencyStays",
                    {"a: selection.state=1, selection.depends=b", "b: selection.state=1"}, false, L"a", "a=0 b=1"},
        CascadeCase{"ExtensionAnchoredElsewhereStays",
                    {"a: selection.state=1", "c: selection.state=1",
                     "e: selection.state=1, selection.extends=a;c"},
                    false, L"a", "a=0 c=1 e=1"},
        CascadeCase{"ExtensionRequiredBySelectedUnitStays",
                    {"a: selection.state=1", "e: selection.state=1, selection.extends=a",
                     "n: selection.state=1, selection.depends=e"},
                    false, L"a", "a=0 e=1 n=1"},
        CascadeCase{"DeselectOfUnselectedDoesNothing",
                    {"a: selection.state=0", "d: selection.state=1, selection.depends=a"}, false, L"a", "a=0 d=1"},
        CascadeCase{"CyclicSelectEnds",
                    {"a: selection.state=0, selection.depends=b", "b: selection.state=0, selection.depends=a"}, true,
                    L"a", "a=1 b=1"},
        CascadeCase{"CyclicDeselectEnds",
                    {"a: selection.state=1, selection.depends=b, selection.supportive=1",
                     "b: selection.state=1, selection.depends=a, selection.supportive=1"},
                    false, L"a", "a=0 b=0"},
        CascadeCase{"CyclicExtensionsEnd",
                    {"a: selection.state=0, selection.extends=b, selection.supportive=1",
                     "b: selection.state=0, selection.extends=a, selection.supportive=1"},
                    true, L"a", "a=1 b=1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
