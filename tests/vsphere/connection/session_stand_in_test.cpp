// The session on the stand-in host: what a clone takes from its source, and
// the host that device URLs get.

#include <gtest/gtest.h>

#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

TEST(SessionCloneTest, WaitsOnItsSourcesClock) {
  SoapStandIn server(SessionReplies());
  auto clock = std::make_shared<RecordingWaitClock>();
  auto session = OpenSession(server, clock);
  auto clone = session->Clone();
  EXPECT_EQ(clone->GetWaitClock(), session->GetWaitClock());

  // One pause between the polls: recorded, not slept, only when the clone waits on the test's clock.
  server.Queue("RetrieveProperties", {TaskPoll("running", 10), TaskPoll("success", 100)});
  EXPECT_EQ(clone->WaitForTaskResult("Copy", "task-1", 60000), nullptr);
  EXPECT_EQ(clock->sleeps, std::vector<std::uint32_t>{3000});

  // A Cancel of the source's waits ends the clone's too.
  session->GetWaitClock()->Cancel();
  EXPECT_FALSE(clone->GetWaitClock()->Sleep(1));
}

TEST(UrlAuthorityTest, KeepsOnlyHostAndPort) {
  const std::pair<const char*, const char*> cases[] = {
      {"esx.local", "esx.local"},
      {"10.0.0.5:8443", "10.0.0.5:8443"},
      {"https://esx.local", "esx.local"},
      {"http://esx.local:8080", "esx.local:8080"},
      {"https://esx.local:443/", "esx.local:443"},
      {"https://esx.local/sdk", "esx.local"},
      {"https://esx.local?x=1", "esx.local"},
      {"[fe80::1]:443", "[fe80::1]:443"},
      {"https://[::1]:8443/", "[::1]:8443"},
  };
  for (const auto& [host, authority] : cases) EXPECT_EQ(VirtualWareRaw::UrlAuthority(host), authority) << host;
}

TEST(ResolveUrlHostTest, PutsTheHostsAuthorityInPlaceOfTheStar) {
  SoapStandIn server(SessionReplies());
  auto session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  const std::string authority = server.Host().substr(sizeof "http://" - 1);
  const std::pair<std::string, std::string> cases[] = {
      {"https://*/nfc/52a1/disk-0.vmdk", "https://" + authority + "/nfc/52a1/disk-0.vmdk"},
      {"http://*/ticket?id=7", "http://" + authority + "/ticket?id=7"},
      {"https://esx.local/nfc/disk-0.vmdk", "https://esx.local/nfc/disk-0.vmdk"},
  };
  for (const auto& [url, resolved] : cases) EXPECT_EQ(session->ResolveUrlHost(url), resolved) << url;
}

}  // namespace
}  // namespace VsphereTest
