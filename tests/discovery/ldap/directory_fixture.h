#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/error/error.h"
#include "discovery/ldap/ldap_factory.h"
#include "support/slapd_fixture.h"
#include "support/error_code.h"

// A test with its own slapd, loaded with the entries of Seed(), and
// factories over it.
class DirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(slapd_.Start(Seed())); }
  virtual std::string Seed() const { return {}; }

  static std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

  // The password user over TCP.
  std::unique_ptr<DedIzeriz::LdapFactory> PasswordFactory() const {
    return DedIzeriz::CreateLdapFactoryForServer(
        Wide(slapd_.TcpUri()), {Wide(LdapTest::SlapdPeer::kUserDn), Wide(LdapTest::SlapdPeer::kUserPassword)});
  }
  // The test's own identity over the server's socket.
  std::unique_ptr<DedIzeriz::LdapFactory> ExternalFactory() const {
    return DedIzeriz::CreateLdapFactoryForServer(Wide(slapd_.LdapiUri()));
  }

  LdapTest::SlapdPeer slapd_;
};

// The codes down an error chain; a system-error node gives the code it holds.
inline std::vector<std::uint32_t> ChainCodes(const Common::Error& error) {
  std::vector<std::uint32_t> codes;
  for (Common::Error e = error; e.IsSet(); e = e.GetCause()) {
    const Common::ErrorNode* node = e.GetNode();
    codes.push_back(e.GetCode() == Common::kSystemErrorCode
                        ? static_cast<std::uint32_t>(node->type->GetNumberParam(node, "code"))
                        : e.GetCode());
  }
  return codes;
}

using TestSupport::ErrorOf;
