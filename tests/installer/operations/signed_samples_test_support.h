#pragma once

// A fresh machine that trusts the sample set's CA, with the default log
// channel captured, for the operations that verify the signed sample files
// before they use them.

#include <optional>

#include "installer/domain/trust/file_trust.h"
#include "installer/framework/operations/progress_callback.h"
#include "installer/operations/operations_test_support.h"
#include "platform/security/cert_store.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/sample_ca.h"
#include "support/sample_set.h"

namespace OperationsTest {

class SignedSamplesTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", TestSupport::SampleCaDer(), std::nullopt));
    // The skip decision is kept for the process: made again on this machine.
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
  }

  TestMachine machine_;
  // Records the stages and percents the operation announces.
  RecordingProgress progress_;
};

}  // namespace OperationsTest
