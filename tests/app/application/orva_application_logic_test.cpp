// The product application's installer logic keeps the cloud library's
// registration management on both service sets.

#include <gtest/gtest.h>

#include "app/application/orva_application.h"
#include "cloud/settings/vesk_management.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "support/sample_machine.h"
#include "support/sample_set.h"

namespace OrvaInstaller {
namespace {

// SetUpLocalServices and SetUpMstServices each install a registration management of their own. The
// casts give null if either is not the cloud's type, and the assertions stop the test before such
// a pointer is used.
TEST(OrvaApplicationLogic, RegistrationManagementOfBothSetsIsTheCloudOne) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SampleMachine machine;
  OrvaApplication application(L"--quiet");
  const InstallerLogicPtr logic = application.CreateLogic();
  logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                    nullptr);
  logic->SetUpLocalServices();
  const auto local = std::dynamic_pointer_cast<CloudVeskManagement>(logic->GetVeskManagement());
  ASSERT_NE(local, nullptr);
  // Over the "registration" unit of the local specification.
  local->SetRegToken("T-1");
  EXPECT_EQ(L"T-1", logic->GetSpecification()->Get(L"registration")->GetProperty("settings.regToken"));

  // The scope is opened before the MST services are set up and lasts to the end of the test. The
  // token "T-1" set on the local management must not show up in the new one, which starts empty.
  MstModeScope scope(logic);
  logic->SetUpMstServices();
  const auto mst = std::dynamic_pointer_cast<CloudVeskManagement>(logic->GetVeskManagement());
  ASSERT_NE(mst, nullptr);
  EXPECT_NE(mst, local);
  EXPECT_EQ("", mst->GetRegToken());
}

}  // namespace
}  // namespace OrvaInstaller
