/*
 * Checks that LDAP factories share connections, by reading the server's own connection counter
 * under cn=Monitor before and after some reads. The counter is read through a password factory, so
 * that user's connection is already in the starting count and later differences show only further
 * ones. A second test restarts slapd under live factories and expects the next search to work.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "discovery/ldap/directory_fixture.h"

namespace {

using namespace DedIzeriz;
using LdapTest::SlapdPeer;

class ConnectionReuse : public DirectoryTest {
 protected:
  // Connections the server has accepted so far, this question's included.
  std::uint64_t ConnectionsOpened() const {
    std::wstring total;
    EXPECT_TRUE(PasswordFactory()
                    ->GetEntry(L"cn=Total,cn=Connections,cn=Monitor")
                    ->GetStringParameter(L"monitorCounter", total));
    return std::stoull(total);
  }
  static void ReadSome(LdapFactory& factory) {
    for (int i = 0; i < 5; ++i) {
      auto entry = factory.GetEntry(Wide(SlapdPeer::kSuffix));
      EXPECT_TRUE(entry->IsExist());
      EXPECT_FALSE(factory.GetContextDn(ConfigurationNamingContext).empty());
    }
  }
};

TEST_F(ConnectionReuse, OneConnectionPerThreadServerAndCredentials) {
  const std::uint64_t start = ConnectionsOpened();
  // The password user on this thread: the counter's own connection serves.
  ReadSome(*PasswordFactory());
  ReadSome(*PasswordFactory());
  EXPECT_EQ(start, ConnectionsOpened());
  // Other credentials, then another thread: one more each.
  ReadSome(*ExternalFactory());
  EXPECT_EQ(start + 1, ConnectionsOpened());
  // The password user already has a connection, but on the main thread; a new thread still costs
  // one more, giving start + 2.
  std::thread other([&] { ReadSome(*PasswordFactory()); });
  other.join();
  EXPECT_EQ(start + 2, ConnectionsOpened());
}

TEST_F(ConnectionReuse, AConnectionTheServerDroppedIsReplaced) {
  std::unique_ptr<LdapFactory> factories[] = {PasswordFactory(), ExternalFactory()};
  // Both factories read first, so that each has a connection for the restart to cut.
  for (const auto& factory : factories) ReadSome(*factory);
  ORVA_REQUIRE_PEER(slapd_.Restart());
  for (const auto& factory : factories) {
    std::vector<std::wstring> found;
    factory->SearchEntries(Wide(SlapdPeer::kSuffix), L"(cn=Reader)", 0, found);
    EXPECT_EQ(1u, found.size());
  }
}

}  // namespace
