// Disabling: the unit and everything that cannot exist without it, each with
// the reason that names the unit whose disabling reached it.

#include <gtest/gtest.h>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/selection/selection_test_support.h"
#include "installer/domain/specification/specification_errors.h"

namespace {

using DomainTest::Raised;
using SelectionTest::States;
using SelectionTest::Units;

// Pins down how disabling spreads from a unit to its dependents and extensions. Each test builds
// its units with Units, runs CreateSelection over the same specification, and then checks the
// units through States or ReasonOf. Disable writes its marks into the units themselves, which is
// why States can read them from the specification without the selection. Because builds the reason
// expected on a unit that was reached indirectly; it takes the display name of the disabling unit,
// not its id.
std::wstring Because(const std::wstring& name) {
  return L"The component cannot be installed because its dependent component '" + name + L"' cannot be installed.";
}

// Fails the running test when the unit is not disabled, but still returns, so the caller's
// comparison then reports the text as well.
std::wstring ReasonOf(const EnterpriseInstaller::Selection& selection,
                      const EnterpriseInstaller::SpecificationPtr& specification, const std::wstring& id) {
  // The marker tells an empty reason that was written apart from an output that was never set.
  std::wstring reason = L"<untouched>";
  EXPECT_TRUE(selection.IsDisabled(specification->Get(id), &reason)) << Common::WideToNarrow(id);
  return reason;
}

TEST(Disable, DeselectsAndMarksDependentsTransitivelyWithTheirReasons) {
  const auto specification = Units({
      "core: selection.state=1, displayName=Core",
      "agent: selection.state=1, selection.depends=core, displayName=Agent",
      "tray: selection.state=0, selection.depends=agent, displayName=Tray",
      "free: selection.state=1, displayName=Free",
  });
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  selection->Disable(specification->Get(L"core"), L"Not on this system.");
  // tray was unselected from the start and still gets its mark, so the walk does not stop at
  // unselected units. free has no link to core and keeps its selection.
  EXPECT_EQ(States(*specification), "core=0! agent=0! tray=0! free=1");
  EXPECT_EQ(ReasonOf(*selection, specification, L"core"), L"Not on this system.");
  EXPECT_EQ(ReasonOf(*selection, specification, L"agent"), Because(L"Core"));
  // The reason names the direct neighbour, not the origin: core reaches agent, agent reaches tray,
  // so tray blames Agent.
  EXPECT_EQ(ReasonOf(*selection, specification, L"tray"), Because(L"Agent"));
}

TEST(Disable, ExtensionStaysEnabledWhileItExtendsAnEnabledUnit) {
  const auto specification = Units({
      "a: selection.state=0, displayName=A",
      "b: selection.state=0",
      "both: selection.state=0, selection.extends=a;b",
      "only: selection.state=0, selection.extends=a",
  });
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  selection->Disable(specification->Get(L"a"), L"why");
  // both still has b to extend and stays enabled; only has lost its single base and is marked. A
  // dependency differs: losing one is enough.
  EXPECT_EQ(States(*specification), "a=0! b=0 both=0 only=0!");
  EXPECT_EQ(ReasonOf(*selection, specification, L"only"), Because(L"A"));
}

// Marking a dependent does not clear its state by itself. Here a was not selected, so d ends as
// "d=1!", selected and disabled at once, whereas in the first test the selected core took agent
// down to 0.
TEST(Disable, UnselectedUnitKeepsTheStatesOfWhatItReaches) {
  const auto specification = Units({
      "a: selection.state=0, displayName=A",
      "d: selection.state=1, selection.depends=a",
  });
  EnterpriseInstaller::CreateSelection(specification)->Disable(specification->Get(L"a"), L"why");
  EXPECT_EQ(States(*specification), "a=0! d=1!");
}

// A second Disable on a marked unit changes nothing: the first reason stays and the walk does not
// start, so d remains enabled although it depends on a.
TEST(Disable, AlreadyDisabledUnitKeepsItsReasonAndItsDependents) {
  const auto specification = Units({
      "a: selection.state=0, selection.disabled=1, selection.disabled.reason=first, displayName=A",
      "d: selection.state=0, selection.depends=a",
  });
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  selection->Disable(specification->Get(L"a"), L"second");
  EXPECT_EQ(ReasonOf(*selection, specification, L"a"), L"first");
  EXPECT_FALSE(selection->IsDisabled(specification->Get(L"d"), nullptr));
}

// c can be reached from a directly and through b. The walk follows b to its end first, so c is
// marked with B as the reason, and the later direct visit from a leaves that alone.
TEST(Disable, DependentAlreadyMarkedKeepsItsFirstReason) {
  const auto specification = Units({
      "a: selection.state=0, displayName=A",
      "b: selection.state=0, selection.depends=a, displayName=B",
      "c: selection.state=0, selection.depends=a;b",
  });
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  selection->Disable(specification->Get(L"a"), L"why");
  EXPECT_EQ(ReasonOf(*selection, specification, L"c"), Because(L"B"));
}

// The walk returns to a through b. It ends there because a is already marked, which also keeps
// "why" from being replaced by a reason naming B.
TEST(Disable, CyclicDependenciesEnd) {
  const auto specification = Units({
      "a: selection.state=1, selection.depends=b, displayName=A",
      "b: selection.state=1, selection.depends=a, displayName=B",
  });
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  selection->Disable(specification->Get(L"a"), L"why");
  EXPECT_EQ(States(*specification), "a=0! b=0!");
  EXPECT_EQ(ReasonOf(*selection, specification, L"a"), L"why");
  EXPECT_EQ(ReasonOf(*selection, specification, L"b"), Because(L"A"));
}

// The display name goes into the dependents' reasons, so it is read when there is a dependent to
// mark. A lone unit can do without it; with d depending on a, the missing property raises an
// error.
TEST(Disable, DisplayNameIsNeededOnlyWhenTheDisablingReachesFurther) {
  const auto alone = Units({"a: selection.state=1"});
  EnterpriseInstaller::CreateSelection(alone)->Disable(alone->Get(L"a"), L"why");
  EXPECT_EQ(States(*alone), "a=0!");

  const auto reaching = Units({"a: selection.state=0", "d: selection.state=0, selection.depends=a"});
  const Common::Error error =
      Raised([&] { EnterpriseInstaller::CreateSelection(reaching)->Disable(reaching->Get(L"a"), L"why"); });
  EXPECT_EQ(error.GetCode(), EnterpriseInstaller::kPropertyNotFoundCode);
  EXPECT_EQ(error.GetText(), L"Property 'displayName' is not found.");
}

// A mark without a reason yields an empty text, not an error and not an untouched output. The
// value "true" is no mark at all, since "1" is the text that disables.
TEST(Disable, ReasonIsEmptyWithoutTheReasonProperty) {
  const auto specification = Units({"a: selection.state=0, selection.disabled=1", "b: selection.state=0, selection.disabled=true"});
  const auto selection = EnterpriseInstaller::CreateSelection(specification);
  EXPECT_EQ(ReasonOf(*selection, specification, L"a"), L"");
  EXPECT_FALSE(selection->IsDisabled(specification->Get(L"b"), nullptr));
}

}  // namespace
