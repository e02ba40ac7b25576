// The step that recomputes the disk usage before the installation checks.

#include "installer/framework/disk/update_disk_usage_operation.h"

#include <gtest/gtest.h>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "core/installer/internal_error.h"
#include "support/sample_machine.h"

namespace OrvaInstaller {
namespace {

// Runs the operation directly in the test, without a launcher, so an error it throws comes
// straight back to the caller.
void ExecuteOnce(UpdateDiskUsageOperation& operation) {
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
}

TEST(UpdateDiskUsageOperation, GivesTheChecksAfterItFreshFigures) {
  TestSupport::SampleMachine machine;
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  auto logic = std::make_shared<InstallerLogic>();
  logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                    nullptr);
  // The local services must be set up before the disk usage is asked for; the test below shows the
  // operation failing without them.
  logic->SetUpLocalServices();
  const auto usage = logic->GetDiskUsageManagement();
  ASSERT_NE(usage, nullptr);
  // The usage object is fetched and found empty before the operation runs, so the drives read from
  // the same object later show that Execute filled it.
  ASSERT_TRUE(usage->GetDrivesUsage().empty());

  UpdateDiskUsageOperation operation(logic);
  EXPECT_EQ(operation.GetName(), "UpdateDiskUsageOperation");
  ExecuteOnce(operation);
  const std::vector<DriveUsage> drives = usage->GetDrivesUsage();
  ASSERT_FALSE(drives.empty());
  EXPECT_TRUE(usage->HasEnoughSpace());
}

TEST(UpdateDiskUsageOperation, WithoutTheLocalServicesItIsAnInternalError) {
  // This logic was neither initialized nor given its local services.
  UpdateDiskUsageOperation operation(std::make_shared<InstallerLogic>());
  try {
    ExecuteOnce(operation);
    FAIL() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), EnterpriseInstaller::kInternalErrorCode);
  }
}

}  // namespace
}  // namespace OrvaInstaller
