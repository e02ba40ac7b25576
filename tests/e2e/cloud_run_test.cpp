// Unattended runs and the cloud registration: the settings are checked
// after the tuning and before anything is installed.

#include <gtest/gtest.h>

#include "e2e/program_run.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;

std::string OperationCompleted(const char* name) {
  return std::string("Operation '") + name + "' has been successfully completed.";
}

TEST(CloudRun, RegistrationByTokenPassesTuneWithoutAskingTheCloud) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  // "cloud.test" resolves nowhere: any request for it would fail the run.
  run.Start({"--quiet", "--installation-files=" + TestSupport::SamplesFile(""),
                                 "--reg-token=T", "--reg-address=https://cloud.test"});
  const std::string log = run.Log();
  for (const char* name : {"ResolveWhiteLabelingOperation", "ResolveRegistrationAddressOperation",
                           "CheckCloudRegistrationOperation", "CheckAntiTamperProtectionOperation"}) {
    EXPECT_NE(log.find(OperationCompleted(name)), std::string::npos) << name << "\n" << log;
  }
  EXPECT_NE(log.find("dc address: 'https://cloud.test'."), std::string::npos) << log;
  EXPECT_NE(log.find("A registration token is not validated. Skipped"), std::string::npos) << log;
  EXPECT_EQ(log.find("host: '"), std::string::npos) << log;
}

}  // namespace
