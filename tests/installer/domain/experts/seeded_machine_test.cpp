// The experts over a machine seeded through the Windows Installer stand-in
// and the model of a real package: the engine fixture at 2.0.0.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/units_test_support.h"
#include "msi/package/sqlite_package.h"
#include "msi/simple_db/msi_queries_factory.h"
#include "platform/msi/msi_install.h"
#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"

namespace EnterpriseInstaller {
namespace {

// Each extra package gets a product code of its own, so Windows Installer treats it as a separate
// product.
constexpr wchar_t kProductV3[] = L"{8C3D4E5F-6071-4283-A4B5-B6C7D8E9FA0B}";
constexpr wchar_t kRestricted[] = L"{9D4E5F60-7182-4394-B5C6-C7D8E9FA0B1C}";

// No statements are passed to alter the built database, so this package keeps the upgrade code
// that the fixture gives it.
const MsiTest::BuiltPackage& PackageV3() { return EngineTest::Package("v3", {kProductV3, "3.0.0", {}}); }
// Another product family: its own upgrade code.
const MsiTest::BuiltPackage& Restricted() {
  // The statement rewrites the upgrade code inside the built package. Its version, 1.5.0, is below
  // 2.0.0, so a search that went by version alone would take it for an upgrade; the different
  // family has to rule it out.
  return EngineTest::Package(
      "restricted", {kRestricted, "1.5.0",
                     {"UPDATE Property SET Value = '{0E1F2A3B-4C5D-4E6F-8091-A2B3C4D5E6F7}' WHERE Property = "
                      "'UpgradeCode'"}});
}

// One row of the table: what is installed beforehand, then the answers expected of the component
// expert, the mode service and the product expert.
struct Expected {
  const char* seed;
  std::uint32_t coreState, coreAction, toolsState, toolsAction, mode;
  bool isNew, isMaintenance, isUpgrade;
  const wchar_t* product;  // code of the expert's product, empty for none
};

class SeededMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The packages are checked before the test body runs, because the rows below install them as
    // seeds.
    ORVA_REQUIRE_PEER(EngineTest::RequireV1AndV2());
    ORVA_REQUIRE_PEER(PackageV3().problem);
    ORVA_REQUIRE_PEER(Restricted().problem);
  }

  // Gives the path of the package to install first. "none" has no line here and yields an empty
  // path, which the test takes as nothing to install; a new seed therefore needs a line, or its
  // row runs on an empty machine.
  std::string PackageOf(const std::string& seed) {
    if (seed == "older") return EngineTest::V1();
    if (seed == "same") return EngineTest::V2();
    if (seed == "newer") return PackageV3().path;
    if (seed == "restricted") return Restricted().path;
    return {};
  }

  // The components Core (selected) and Tools (not) of the 2.0.0 package.
  SpecificationPtr specification_ = DomainTest::MakeSpecification(
      {{{"id", L"core"}, {"msi.feature", L"Core"}, {"msi.package", L"Engine.msi"}, {"selection.state", L"1"}},
       {{"id", L"tools"}, {"msi.feature", L"Tools"}, {"msi.package", L"Engine.msi"}, {"selection.state", L"0"}}});
};

TEST_F(SeededMachineTest, ActionsModesAndVerdictForEachSeed) {
  // Tools is neither installed nor selected, so it reads 1, 1 in each row. Core depends on the
  // seed: an older product gives 2, 4 and an update, the same one 2, 1 and a repair. The newer
  // 3.0.0 and the unrelated 1.5.0 are not reported as the installed product, so their rows equal
  // that of "none".
  const std::vector<Expected> table = {
      {"none", 1, 2, 1, 1, kModeInstall, true, false, false, L""},
      {"older", 2, 4, 1, 1, kModeUpdate, false, false, true, EngineTest::kProductV1},
      {"same", 2, 1, 1, 1, kModeRepair, false, true, false, EngineTest::kProductV2},
      {"newer", 1, 2, 1, 1, kModeInstall, true, false, false, L""},
      {"restricted", 1, 2, 1, 1, kModeInstall, true, false, false, L""},
  };
  for (const Expected& expected : table) {
    SCOPED_TRACE(expected.seed);
    // Each row gets its own machine, created before the seeding and gone at the end of the loop
    // body, so a product installed for one row is not there for the next.
    TestMachine machine;
    const std::string seed = PackageOf(expected.seed);
    if (!seed.empty()) {
      // Zero is the success code of Windows Installer. A failed seed ends the whole test, since
      // the expectations of the row would mean nothing.
      ASSERT_EQ(Platform::MsiInstallProduct(EngineTest::Wide(seed), L""), 0u);
    }
    auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
    // The package being set up is the 2.0.0 one in every row; only the seed varies. Its name must
    // equal the "msi.package" property of the units.
    repository->AddPackage(L"Engine.msi", std::make_shared<Msi::SqlitePackage>(
                                              L"Engine.msi", std::make_shared<SimpleDB::Msi::QueriesFactory>(
                                                                 EngineTest::Wide(EngineTest::V2()), true)));
    // Both experts share this mapping and so judge the same machine. It is created after the
    // seeding, and the product expert needs that order because it reaches its verdict on
    // construction.
    auto mapping = CreateMachineFeatureToProductMapping(repository, System::CreateMachine());
    auto expert = std::make_shared<ComponentExpertImpl>(mapping, CreateSelection(specification_), repository,
                                                        kNormalInstallation);
    ComponentInstallationModeService modes(specification_, expert);
    ProductExpertImpl product(mapping, specification_, repository);
    auto core = specification_->Get(L"core");
    auto tools = specification_->Get(L"tools");
    EXPECT_EQ(expert->GetInstalledState(core), expected.coreState);
    EXPECT_EQ(expert->GetAction(core), expected.coreAction);
    EXPECT_EQ(expert->GetInstalledState(tools), expected.toolsState);
    EXPECT_EQ(expert->GetAction(tools), expected.toolsAction);
    EXPECT_EQ(modes.GetInstallationMode(L"Engine.msi"), expected.mode);
    EXPECT_EQ(product.IsNewInstallation(), expected.isNew);
    EXPECT_EQ(product.IsMaintenance(), expected.isMaintenance);
    EXPECT_EQ(product.IsUpgrade(), expected.isUpgrade);
    // A missing product becomes an empty string. The conditional yields a std::wstring, so the
    // codes are compared as text and not as pointers.
    EXPECT_EQ(product.GetProduct() ? product.GetProduct()->GetCode() : L"", expected.product);

    // The other modes, by changes of the selection.
    if (std::string(expected.seed) == "none") {
      // The selection reads the live properties of the units, so the existing expert and service
      // see this change without being rebuilt.
      core->SetProperty("selection.state", L"0");
      EXPECT_EQ(modes.GetInstallationMode(L"Engine.msi"), kModeNothing);
    } else if (std::string(expected.seed) == "same") {
      tools->SetProperty("selection.state", L"1");
      EXPECT_EQ(expert->GetAction(tools), kActionInstall);
      EXPECT_EQ(modes.GetInstallationMode(L"Engine.msi"), kModeModify);
      // Tools is deselected again before Core is. Otherwise the removal of Core would stand beside
      // an installation of Tools and the package would not be uninstalled.
      tools->SetProperty("selection.state", L"0");
      core->SetProperty("selection.state", L"0");
      EXPECT_EQ(expert->GetAction(core), kActionRemove);
      EXPECT_EQ(expert->GetResultingState(core), kFeatureAbsent);
      EXPECT_EQ(modes.GetInstallationMode(L"Engine.msi"), kModeUninstall);
    }
    // The specification belongs to the fixture and outlives the row, so the selection is put back
    // for the next seed.
    core->SetProperty("selection.state", L"1");
    tools->SetProperty("selection.state", L"0");
  }
}

}  // namespace
}  // namespace EnterpriseInstaller
