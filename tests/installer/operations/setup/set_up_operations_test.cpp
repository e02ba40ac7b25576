/*
 * Runs the local and the transform set-up operations on a real InstallerLogic and checks the
 * target folder each one leaves in the product settings. The logic needs its installation files
 * from Initialize before either operation can run.
 */
#include "installer/operations/setup/set_up_operations.h"

#include <gtest/gtest.h>

#include "core/strings/text_conversion.h"
#include "installer/domain/files/installation_files_by_location.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/settings/product_settings.h"
#include "installer/framework/system/default_target_dir.h"
#include "installer/operations/logic_test_support.h"
#include "support/machine_fixture.h"
#include "support/sample_set.h"

namespace {

using OperationsTest::ExecuteOperation;

// Over the sample set: the local set keeps a target folder that is given and
// fills an empty one; the transform set always takes the default.
TEST(SetUpOperationsTest, LocalKeepsAGivenTargetFolderTransformTakesTheDefault) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestMachine machine;
  const std::wstring defaultDir = OrvaInstaller::GetDefaultTargetDir();
  // Each pass gets a new logic, so the folder from one pass cannot leak into the next: D:\Given is
  // kept, and an empty folder becomes the default.
  for (const std::wstring& given : {std::wstring(L"D:\\Given"), std::wstring()}) {
    auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
    logic->Initialize(EnterpriseInstaller::CreateInstallationFilesByLocation(
                          Common::Utf8ToWString(TestSupport::SamplesFile("")), "", nullptr),
                      nullptr);
    logic->GetSpecification()->Get(L"product")->SetProperty("settings.targetDir", given);

    OrvaInstaller::SetUpOperation local(logic);
    EXPECT_EQ("SetUpOperation", local.GetName());
    ExecuteOperation(local);
    EXPECT_EQ(given.empty() ? defaultDir : given, logic->GetProductSettings()->GetTargetDir());

    // Runs on the same logic, where the given folder is still set, so ending at the default shows
    // that the transform set ignores it.
    OrvaInstaller::SetUpMstOperation transform(logic);
    EXPECT_EQ("SetUpMstOperation", transform.GetName());
    ExecuteOperation(transform);
    // The switch follows the transform operation, and only then do the getters answer from the
    // transform set.
    logic->SwitchToMstServices();
    EXPECT_EQ(defaultDir, logic->GetProductSettings()->GetTargetDir());
    EXPECT_TRUE(logic->GetComponentExpert());
  }
}

TEST(SetUpOperationsTest, WiringErrorsPassThrough) {
  auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  OrvaInstaller::SetUpOperation local(logic);
  // The operation must let the error of the logic through to its caller.
  EXPECT_THROW(ExecuteOperation(local), Common::Error);  // no installation files yet
}

}  // namespace
