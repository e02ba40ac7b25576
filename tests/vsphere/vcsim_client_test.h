#pragma once

// A test against vcsim that connects as the simulator's user and trusts its
// server certificate by the test CA's fingerprint.

#include <gtest/gtest.h>

#include <memory>

#include "support/peer_fixture.h"
#include "vsphere/connection/server_trust.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/vcsim_peer.h"

namespace VsphereTest {

class VcsimClientTest : public ::testing::Test {
 protected:
  [[nodiscard]] NetTest::PeerProblem Start(bool vcenter) {
    VcsimPeer::Options options;
    options.vcenter = vcenter;
    return peer_.Start(options);
  }
  VirtualWareRaw::ServerTrust Trust() const {
    return VirtualWareRaw::ServerTrust::Pinned(Sha256FingerprintOf(NetTest::TestCa::Get().Folder() + "/server.pem"));
  }
  std::unique_ptr<VirtualWareRaw::VixConnection> Connect() {
    return VirtualWareRaw::CreateVixConnection(peer_.Host(), L"root", L"Secret-1", timeoutSeconds_, false, Trust());
  }
  std::shared_ptr<VirtualWareRaw::VixSupp> OpenSession() {
    return VirtualWareRaw::CreateVixSupp(peer_.Host(), "root", "Secret-1", timeoutSeconds_, false, Trust());
  }

  int timeoutSeconds_ = 30;
  VcsimPeer peer_;
};

}  // namespace VsphereTest
