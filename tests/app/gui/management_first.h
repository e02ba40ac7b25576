#pragma once
// The agent's management service for a road test, made before the road's
// sample machine: its agent home makes a machine of its own, and the process
// uses the machine made last. Its listeners are made inside the test's own
// network.

#include "agent/stand_in/management_stand_in.h"
#include "support/stand_in_server.h"

namespace OrvaInstaller {

struct ManagementFirst {
  TestSupport::PeerProblem network = TestSupport::EnterPrivateNetwork();
  SecurityTest::ManagementStandIn management;
};

}  // namespace OrvaInstaller
