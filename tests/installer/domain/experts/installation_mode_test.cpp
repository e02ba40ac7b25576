/*
 * Checks how the installation mode of a package follows from the states and actions of its
 * components. A table keyed by unit id replaces the real expert, so each case is just a pair of
 * answers and the mode expected from them. One service serves the whole table: every case swaps
 * the answers, asks for the mode of P.msi and then checks which units were consulted.
 */
#include "installer/domain/experts/installation_mode_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/fake_products.h"
#include "installer/domain/units_test_support.h"

namespace EnterpriseInstaller {
namespace {

using namespace ExpertsTest;

// An expert that answers from a table of unit ids and counts its questions.
class TableExpert : public ComponentExpert {
 public:
  // As the cases below use them, state 1 is absent and 2 installed; action 1 changes nothing, 2
  // installs, 4 upgrades and 8 removes.
  struct Answer {
    std::uint32_t state;
    std::uint32_t action;
  };
  std::map<std::wstring, Answer> answers;
  std::vector<std::wstring> asked;

  std::uint32_t GetInstalledState(const SpecificationUnitPtr& unit) override {
    // Only the question about the state is recorded, so a unit appears once even though its action
    // is asked for too. An id without a row makes at() throw, which fails the test.
    asked.push_back(unit->GetProperty("id"));
    return answers.at(unit->GetProperty("id")).state;
  }
  std::uint32_t GetAction(const SpecificationUnitPtr& unit) override { return answers.at(unit->GetProperty("id")).action; }
  std::uint32_t GetResultingState(const SpecificationUnitPtr&) override { return 0; }
};

TEST(InstallationModeTest, SumsTheActionsOfThePackagesComponents) {
  auto specification = DomainTest::MakeSpecification(
      {{{"id", L"a"}, {"msi.feature", L"A"}, {"msi.package", L"P.msi"}},
       {{"id", L"b"}, {"msi.feature", L"B"}, {"msi.package", L"P.msi"}},
       {{"id", L"other"}, {"msi.feature", L"O"}, {"msi.package", L"Other.msi"}},
       {{"id", L"featureless"}, {"msi.package", L"P.msi"}}});
  auto expert = std::make_shared<TableExpert>();
  ComponentInstallationModeService service(specification, expert);
  struct Case {
    const char* name;
    TableExpert::Answer a, b;
    std::uint32_t mode;
  };
  // An upgrade outranks the rest: {2, 8} beside {2, 4} is an update. A removal counts as an
  // uninstall only when no installed component stays: {2, 8} with {1, 1} uninstalls, whereas {2,
  // 8} with {2, 1} modifies.
  const std::vector<Case> cases = {
      {"nothing installed or selected", {1, 1}, {1, 1}, kModeNothing},
      {"new package", {1, 2}, {1, 1}, kModeInstall},
      {"all installed and kept", {2, 1}, {2, 1}, kModeRepair},
      {"one kept, one deselected", {2, 1}, {2, 8}, kModeModify},
      {"one added to an installed package", {2, 1}, {1, 2}, kModeModify},
      {"every installed one removed", {2, 8}, {1, 1}, kModeUninstall},
      {"an upgrade beside a removal", {2, 8}, {2, 4}, kModeUpdate},
      {"an upgrade beside a new one", {1, 2}, {2, 4}, kModeUpdate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The unit of Other.msi is given an upgrade, which would show as kModeUpdate if it were
    // counted. "featureless" has no row at all, so any question about it throws.
    expert->answers = {{L"a", c.a}, {L"b", c.b}, {L"other", {2, 4}}};
    expert->asked.clear();
    EXPECT_EQ(service.GetInstallationMode(L"P.msi"), c.mode);
    // Exact equality fixes the order of the specification and one question per component.
    EXPECT_EQ(expert->asked, (std::vector<std::wstring>{L"a", L"b"}));
  }
  EXPECT_EQ(service.GetInstallationMode(L"Unknown.msi"), kModeNothing);
  // Package names are compared with case: "p.msi" matches no unit, and a package without
  // components gives kModeNothing, not an error.
  EXPECT_EQ(service.GetInstallationMode(L"p.msi"), kModeNothing);
}

TEST(InstallationModeTest, NeedsASpecificationAndAnExpert) {
  auto specification = DomainTest::MakeSpecification({});
  EXPECT_EQ(ErrorCodeOf([&] { ComponentInstallationModeService(nullptr, std::make_shared<TableExpert>()); }),
            kInternalErrorCode);
  // The specification is empty but not null, so the error here comes from the missing expert.
  EXPECT_EQ(ErrorCodeOf([&] { ComponentInstallationModeService(specification, nullptr); }), kInternalErrorCode);
}

}  // namespace
}  // namespace EnterpriseInstaller
