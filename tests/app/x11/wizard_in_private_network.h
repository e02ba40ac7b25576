#pragma once
// The built orva-setup under Xvfb in the test's own network, where the
// test's peers listen on the ports the program dials (443 on 127.0.0.1). The
// display's server starts inside that network too, so the program reaches
// both.

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/peers.h"
#include "support/stand_in_server.h"

namespace WizardOnXvfb {

class WizardInPrivateNetworkOnXvfb : public WizardProgramOnXvfb {
 protected:
  static void SetUpTestSuite() {
    network_ = TestSupport::EnterPrivateNetwork();
    WizardProgramOnXvfb::SetUpTestSuite();
  }
  void SetUp() override {
    WizardProgramOnXvfb::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(network_);
  }

 private:
  static inline TestSupport::PeerProblem network_;
};

}  // namespace WizardOnXvfb
