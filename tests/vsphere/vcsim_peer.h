#pragma once

// The vSphere simulator (tools/vcsim) on 127.0.0.1 and a free port, with one
// user, TLS and a log of the vim25 methods it is sent.

#include <string>
#include <vector>

#include "support/peer_fixture.h"

namespace VsphereTest {

class VcsimPeer : public NetTest::Peer {
 public:
  struct Options {
    std::string user = "root";
    std::string password = "Secret-1";
    // Serve the test CA's server certificate instead of Go's built-in one.
    bool testCaCertificate = true;
    // Simulate a vCenter instead of a standalone ESX host.
    bool vcenter = false;
  };

  NetTest::PeerProblem Start(const Options& options);
  ~VcsimPeer() override { Stop(); }

  // "127.0.0.1:port", the host as the installer passes it.
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }
  // The vim25 methods called so far, in order.
  std::vector<std::string> Calls() const;

 private:
  std::uint16_t port_ = 0;
};

// The SHA-256 fingerprint of a PEM certificate file, "AA:BB:...".
std::string Sha256FingerprintOf(const std::string& pemFile);
// The SHA-256 fingerprint of the certificate the server at "host:port" shows
// (unverified), "AA:BB:..."; empty when no TLS handshake succeeds.
std::string ServedSha256Fingerprint(const std::string& host);

}  // namespace VsphereTest
