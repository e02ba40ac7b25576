// What the product application hands to an unattended run: a new installer
// logic whose registration management is the cloud's, reached typed, and the
// operations' view of the run's own processor.

#include <gtest/gtest.h>

#include "app/application/orva_application.h"
#include "app/installer_options.h"
#include "installer/domain/files/directory_installation_files.h"
#include "support/sample_machine.h"
#include "support/sample_set.h"

namespace OrvaInstaller {
namespace {

TEST(OrvaRunInputs, TheLogicsRegistrationManagementIsTheCloudOneAndTheOptionsTheProcessors) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  TestSupport::SampleMachine machine;
  const auto processor = InstallerOptions(L"--quiet");
  const UnattendedRunInputs inputs = CreateOrvaRunInputs(processor);
  ASSERT_NE(inputs.logic, nullptr);
  EXPECT_EQ(inputs.processor, processor);
  EXPECT_TRUE(inputs.options->HasOption("quiet"));
  // The test program carries no injected data.
  EXPECT_EQ(inputs.injectedAddress, "");
  ASSERT_NE(inputs.logic->GetProductProfile(), nullptr);

  inputs.logic->Initialize(
      std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder), nullptr);
  inputs.logic->SetUpLocalServices();
  const auto management = inputs.registrations->Current(*inputs.logic);
  ASSERT_NE(management, nullptr);
  management->SetRegToken("T-1");
  EXPECT_EQ(L"T-1", inputs.options->GetSpecification()->Get(L"registration")->GetProperty("settings.regToken"));
}

TEST(OrvaRunInputs, RefuseAMissingProcessor) {
  EXPECT_THROW(CreateOrvaRunInputs(nullptr), Common::Error);
}

}  // namespace
}  // namespace OrvaInstaller
