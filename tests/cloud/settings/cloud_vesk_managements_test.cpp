// The cloud's registration management is reached typed for the side the
// logic serves, and follows it when the logic switches or sets a side up
// again.

#include "cloud/settings/cloud_vesk_managements.h"

#include <gtest/gtest.h>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "support/sample_machine.h"
#include "support/sample_set.h"

namespace {

TEST(CloudVeskManagements, CurrentIsTheOneOfTheSideTheLogicServes) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SampleMachine machine;
  auto logic = std::make_shared<OrvaInstaller::InstallerLogic>();
  const auto managements = OrvaInstaller::UseCloudVeskManagement(*logic);
  EXPECT_EQ(managements->Current(*logic), nullptr);

  logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                    nullptr);
  logic->SetUpLocalServices();
  const auto local = managements->Current(*logic);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local.get(), logic->GetVeskManagement().get());
  // Over the "registration" unit of the local specification.
  local->SetRegToken("T-1");
  EXPECT_EQ(L"T-1", logic->GetSpecification()->Get(L"registration")->GetProperty("settings.regToken"));

  {
    OrvaInstaller::MstModeScope scope(logic);
    logic->SetUpMstServices();
    const auto mst = managements->Current(*logic);
    ASSERT_NE(mst, nullptr);
    EXPECT_NE(mst, local);
    EXPECT_EQ("", mst->GetRegToken());
  }
  EXPECT_EQ(managements->Current(*logic), local);

  logic->SetUpLocalServices();
  const auto again = managements->Current(*logic);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, local);
  EXPECT_EQ(again.get(), logic->GetVeskManagement().get());
}

}  // namespace
