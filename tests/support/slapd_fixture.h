#pragma once

// A directory server for tests: slapd from a temporary slapd.conf, its own
// database, its own ldapi socket and a free port on 127.0.0.1, with the test
// schema (tools/slapd/directory.schema). Nothing is shared with the system's
// slapd or with other tests. Start answers why it could not be had (see
// peers.h).
//
// The directory is an Active Directory look-alike under DC=example,DC=test:
// the root DSE publishes the four naming contexts, the configuration and
// schema partitions are containers, and two identities can bind:
// - the process's own user, by SASL EXTERNAL over the ldapi socket, as
//   kExternalDn;
// - kUserDn with kUserPassword by a simple bind.
// Both may read everything. Searches without a size limit of their own get
// at most 1000 entries per request (as Active Directory's MaxPageSize);
// paged searches get all.

#include <cstdint>
#include <string>
#include <vector>

#include "support/peer_fixture.h"

namespace LdapTest {

using TestSupport::PeerProblem;

class SlapdPeer : public NetTest::Peer {
 public:
  static constexpr const char* kSuffix = "DC=example,DC=test";
  static constexpr const char* kConfigurationDn = "CN=Configuration,DC=example,DC=test";
  static constexpr const char* kSchemaDn = "CN=Schema,CN=Configuration,DC=example,DC=test";
  static constexpr const char* kUsersDn = "CN=Users,DC=example,DC=test";
  static constexpr const char* kExternalDn = "CN=Installer,CN=Users,DC=example,DC=test";
  static constexpr const char* kUserDn = "CN=Reader,CN=Users,DC=example,DC=test";
  static constexpr const char* kUserPassword = "Reader-Pass-7";

  SlapdPeer();
  ~SlapdPeer() override;

  // Loads the base entries and then `ldif` (more entries: "dn:" records
  // separated by blank lines) offline, and starts the server.
  PeerProblem Start(const std::string& ldif = {});
  // Adds entries to the running server (same form as for Start).
  PeerProblem Add(const std::string& ldif);
  // Stops the server (also done by the destructor); a later Start loads afresh.
  void Stop() { Peer::Stop(); }
  // Stops the server and starts it again over the same data, port and socket:
  // clients' connections are gone, their addresses still good.
  PeerProblem Restart();

  std::uint16_t Port() const { return port_; }
  // "ldap://127.0.0.1:<port>"
  std::string TcpUri() const;
  // "ldapi://<socket path, percent-encoded>"
  std::string LdapiUri() const;
  const std::string& Folder() const { return Prefix(); }

 private:
  std::vector<std::string> Arguments() const;
  // The problem with what slaptest says of the configuration added.
  PeerProblem WithConfigurationCheck(PeerProblem problem) const;

  std::uint16_t port_ = 0;
};

}  // namespace LdapTest
