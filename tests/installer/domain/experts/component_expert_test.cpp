/*
 * Checks how ComponentExpertImpl decides whether a unit's feature is installed, what to do with it
 * and which state results. The answer combines the mapping, which gives the installed product, the
 * repository, which holds the package and its version, and the unit's selection.state property.
 * Install and Select change the mapping and the selection even after an expert is made, because it
 * must follow them at the next call. Filters built on the expert then choose units by these
 * answers.
 */
#include "installer/domain/experts/component_expert.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/component_filter.h"
#include "installer/domain/experts/fake_products.h"
#include "installer/domain/units_test_support.h"

namespace EnterpriseInstaller {
namespace {

using namespace ExpertsTest;

// One component "core" of feature Core in Product.msi (2.0.0) and one unit
// that is no component; the mapping decides what is installed.
class ComponentExpertTest : public ::testing::Test {
 protected:
  // Replaces the product in the mapping that existing experts share, so they see the change
  // without being rebuilt. With featureInstalled false the product is there but lacks the feature.
  void Install(const char* version, bool featureInstalled) {
    mapping_->products[L"Core"] = std::make_shared<FakeProduct>(
        L"{installed}", version, std::map<std::wstring, bool>{{L"Core", featureInstalled}});
  }
  void Select(bool selected) { core_->SetProperty("selection.state", selected ? L"1" : L"0"); }

  std::shared_ptr<ComponentExpertImpl> Expert(std::uint32_t mode = kNormalInstallation, bool withRepository = true) {
    return std::make_shared<ComponentExpertImpl>(mapping_, CreateSelection(specification_),
                                                 withRepository ? repository_ : nullptr, mode);
  }

  // Members are initialised in the order they stand here: core_ needs specification_, and
  // repository_ needs package_.
  SpecificationPtr specification_ = DomainTest::MakeSpecification(
      {{{"id", L"core"}, {"msi.feature", L"Core"}, {"msi.package", L"Product.msi"}, {"selection.state", L"1"}},
       {{"id", L"plain"}, {"selection.state", L"1"}}});
  SpecificationUnitPtr core_ = specification_->Get(L"core");
  std::shared_ptr<FakePackage> package_ = std::make_shared<FakePackage>(
      L"Product.msi", L"{package}", "2.0.0", std::vector<std::wstring>{L"Core"});
  std::shared_ptr<Msi::PackageRepositoryImpl> repository_ = Repository({package_});
  std::shared_ptr<FakeMapping> mapping_ = std::make_shared<FakeMapping>();
};

TEST_F(ComponentExpertTest, AnswersByInstalledVersionAndSelection) {
  struct Case {
    const char* name;
    const char* installed;  // null: no product
    bool featureInstalled;
    bool selected;
    std::uint32_t mode;
    bool withRepository;
    std::uint32_t state, action, result;
  };
  // States are 1 for absent and 2 for present; actions are the bits 1 keep, 2 install, 4 upgrade
  // and 8 remove. Against package 2.0.0 an installed 1.9.9 gives 4, while 2.0.1 gives 1, so a
  // newer product is left alone. An installed component is removed when deselected, in remove-all
  // mode or without a repository. An absent one that is selected gives 2 even in remove-all mode.
  const std::vector<Case> cases = {
      {"absent, selected", nullptr, false, true, kNormalInstallation, true, 1, 2, 2},
      {"absent, not selected", nullptr, false, false, kNormalInstallation, true, 1, 1, 1},
      {"product without the feature installed", "1.0.0", false, true, kNormalInstallation, true, 1, 2, 2},
      {"same version", "2.0.0", true, true, kNormalInstallation, true, 2, 1, 2},
      {"older product", "1.9.9", true, true, kNormalInstallation, true, 2, 4, 2},
      {"newer product", "2.0.1", true, true, kNormalInstallation, true, 2, 1, 2},
      {"deselected", "2.0.0", true, false, kNormalInstallation, true, 2, 8, 1},
      {"remove-all mode", "1.0.0", true, true, kRemoveAllComponents, true, 2, 8, 1},
      {"no repository", "1.0.0", true, true, kNormalInstallation, false, 2, 8, 1},
      {"remove-all mode, absent", nullptr, false, true, kRemoveAllComponents, true, 1, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A case with a null installed skips Install, so a product left from the case before would
    // answer for it.
    mapping_->products.clear();
    if (c.installed != nullptr) Install(c.installed, c.featureInstalled);
    Select(c.selected);
    auto expert = Expert(c.mode, c.withRepository);
    EXPECT_EQ(expert->GetInstalledState(core_), c.state);
    EXPECT_EQ(expert->GetAction(core_), c.action);
    EXPECT_EQ(expert->GetResultingState(core_), c.result);
  }
}

TEST_F(ComponentExpertTest, UnitWithoutFeatureIsNoComponentWhateverItsSelection) {
  auto plain = specification_->Get(L"plain");
  for (const wchar_t* state : {L"1", L"0"}) {
    plain->SetProperty("selection.state", state);
    auto expert = Expert();
    EXPECT_EQ(expert->GetInstalledState(plain), kNotAComponent);
    EXPECT_EQ(expert->GetAction(plain), kNotAComponent);
    EXPECT_EQ(expert->GetResultingState(plain), kNotAComponent);
  }
  // A unit without a feature has to be settled without asking the mapping at all.
  EXPECT_TRUE(mapping_->asked.empty());
}

TEST_F(ComponentExpertTest, SeesAChangedSelectionAtTheNextCall) {
  Install("2.0.0", true);
  auto expert = Expert();
  EXPECT_EQ(expert->GetAction(core_), kActionKeep);
  // The same expert is kept on purpose: one that copied the selection when it was made would still
  // answer keep.
  Select(false);
  EXPECT_EQ(expert->GetAction(core_), kActionRemove);
}

TEST_F(ComponentExpertTest, ReadsThePackageVersionOnceButAsksTheMachineEachTime) {
  Install("1.0.0", true);
  auto expert = Expert();
  EXPECT_EQ(expert->GetAction(core_), kActionUpgrade);
  // An expert that remembered 1.0.0 from the first call would still say upgrade. The package
  // version, in contrast, is queried once for all three calls.
  Install("2.0.0", true);
  EXPECT_EQ(expert->GetAction(core_), kActionKeep);
  EXPECT_EQ(expert->GetResultingState(core_), kFeaturePresent);
  EXPECT_EQ(package_->versionQueries, 1);
}

TEST_F(ComponentExpertTest, EmptyMappingInstallsSelectedAndKeepsTheRest) {
  auto expert = std::make_shared<ComponentExpertImpl>(std::make_shared<EmptyFeatureToProductMapping>(),
                                                      CreateSelection(specification_), repository_,
                                                      kNormalInstallation);
  // Nothing counts as installed with this mapping, so a deselected component has nothing to remove
  // and gives keep.
  EXPECT_EQ(expert->GetAction(core_), kActionInstall);
  Select(false);
  EXPECT_EQ(expert->GetAction(core_), kActionKeep);
  EXPECT_EQ(expert->GetInstalledState(core_), kFeatureAbsent);
}

TEST_F(ComponentExpertTest, ErrorsOfTheMappingPassThroughAndNullPartsAreRefused) {
  mapping_->failing.insert(L"Core");
  auto expert = Expert();
  EXPECT_EQ(ErrorCodeOf([&] { expert->GetAction(core_); }), kInternalErrorCode);
  // Mapping and selection are required, whereas a null repository is a valid argument, as the case
  // without one shows.
  EXPECT_EQ(ErrorCodeOf([&] { ComponentExpertImpl(nullptr, CreateSelection(specification_), repository_, 0); }),
            kInternalErrorCode);
  EXPECT_EQ(ErrorCodeOf([&] { ComponentExpertImpl(mapping_, nullptr, repository_, 0); }), kInternalErrorCode);
}

TEST_F(ComponentExpertTest, FilterTestsEachMaskThatIsOn) {
  Install("1.0.0", true);  // core is to be upgraded
  auto expert = Expert();
  auto plain = specification_->Get(L"plain");
  // No mask is set yet, so even a unit that is no component is accepted.
  ComponentFilter filter(expert);
  EXPECT_TRUE(filter.Accept(core_));
  EXPECT_TRUE(filter.Accept(plain));
  struct Case {
    std::uint32_t installed, actions, resulting;
    bool core;
  };
  // Zero switches a mask off, and all masks that are on must match. For core the state is 2, the
  // action 4 and the result 2: the mask 2 | 4 = 6 contains its action, while {2, kActionUpgrade,
  // 1} fails on the result alone. The unit plain passes no row, not even {3, 15, 3}.
  for (const Case& c : std::vector<Case>{{2, 0, 0, true},
                                         {1, 0, 0, false},
                                         {0, kActionInstall | kActionUpgrade, 0, true},
                                         {0, kActionInstall, 0, false},
                                         {0, 0, 2, true},
                                         {2, kActionUpgrade, 1, false},
                                         {3, 15, 3, true}}) {
    SCOPED_TRACE(testing::Message() << c.installed << " " << c.actions << " " << c.resulting);
    ComponentFilter masked(expert);
    masked.SetInstalledStates(c.installed);
    masked.SetActions(c.actions);
    masked.SetResultingStates(c.resulting);
    EXPECT_EQ(masked.Accept(core_), c.core);
    EXPECT_FALSE(masked.Accept(plain));
  }
}

TEST_F(ComponentExpertTest, ToInstallAndResultingFiltersAddTheExpertToTheGivenFilter) {
  auto expert = Expert();
  auto everything = std::make_shared<EmptyFilter<SpecificationUnitPtr>>();
  auto toInstall = CreateComponentsToInstallFilter(expert, everything);
  auto resulting = CreateResultingComponentsFilter(expert, everything);
  EXPECT_TRUE(toInstall->Accept(core_));
  EXPECT_TRUE(resulting->Accept(core_));
  // The package's own version is now installed, so the action turns to keep and core leaves the
  // first filter, while its result is still present.
  Install("2.0.0", true);
  EXPECT_FALSE(toInstall->Accept(core_));
  EXPECT_TRUE(resulting->Accept(core_));
  Select(false);
  EXPECT_FALSE(resulting->Accept(core_));
  // An or-filter without members accepts nothing. As core is set back to absent and selected,
  // which the expert alone would accept, the refusal below can only come from the given filter.
  auto nothing = OrFilter<SpecificationUnitPtr>::Create();
  mapping_->products.clear();
  Select(true);
  EXPECT_FALSE(CreateComponentsToInstallFilter(expert, nothing)->Accept(core_));
  EXPECT_TRUE(DomainTest::Ids(specification_->GetUnits(toInstall)) == std::vector<std::wstring>{L"core"});
}

}  // namespace
}  // namespace EnterpriseInstaller
