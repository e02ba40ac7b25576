#pragma once
// The built orva-setup under Xvfb in the test's own network, where the
// test's peers listen on the ports the program dials (443 on 127.0.0.1). The
// display's server starts inside that network too, so the program reaches
// both.

#include "app/x11/wizard_program_on_xvfb.h"
#include "support/peers.h"
#include "support/stand_in_server.h"

namespace WizardOnXvfb {

// `Base`, WizardProgramOnXvfb or a fixture made on it, in that network.
template <class Base>
class InPrivateNetworkOnXvfb : public Base {
 protected:
  static void SetUpTestSuite() {
    network_ = TestSupport::EnterPrivateNetwork();
    Base::SetUpTestSuite();
  }
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    ORVA_REQUIRE_PEER(network_);
  }

 private:
  static inline TestSupport::PeerProblem network_;
};

using WizardInPrivateNetworkOnXvfb = InPrivateNetworkOnXvfb<WizardProgramOnXvfb>;

}  // namespace WizardOnXvfb
