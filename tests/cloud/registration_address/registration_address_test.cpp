#include "cloud/registration_address/registration_address.h"

#include <gtest/gtest.h>

#include "cloud/stand_in/cloud_fixture.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;

class RegistrationAddressTest : public CloudTest::HttpsServiceTest {};

TEST_F(RegistrationAddressTest, ManagementServiceRepliesGiveTheAddress) {
  const std::pair<Reply, std::wstring> cases[] = {
      {{200, R"({"uplink":{"address":"up.example"},"address":"a","port":1})"}, L"up.example"},
      {{200, R"({"address":"dc.example","port":7780})"}, L"dc.example:7780"},
      {{200, R"({"address":"dc.example"})"}, L"dc.example:0"},
      {{200, R"({"address":"","port":7780})"}, L""},
      {{200, R"({"uplink":{}})"}, L""},
      {{200, R"({"uplink":"text"})"}, L""},
      {{200, R"({"address":"dc","port":"x"})"}, L""},
      {{404, R"({"address":"dc","port":1})"}, L""},
      {{500, "{}"}, L""},
      {{200, "not json"}, L""},
  };
  Reply current;
  ORVA_REQUIRE_PEER(StartService([&](const Received&) { return current; }, false, 0));
  const std::int32_t port = server_.Port();
  for (const auto& [reply, expected] : cases) {
    current = reply;
    EXPECT_EQ(expected, OrvaInstaller::GetAgentRegistrationAddress(L"agentCore", [port] { return port; }))
        << reply.body;
  }
  EXPECT_EQ("/api/mms/registration", server_.Requests().at(0).target);
}

TEST(RegistrationAddress, AbsentServiceAndUnknownIds) {
  ORVA_REQUIRE_PEER(CloudTest::EnterPrivateNetwork());
  // Nothing listens in the private network.
  EXPECT_EQ(L"", OrvaInstaller::GetAgentRegistrationAddress(L"agentCore", [] { return 43234; }));
  EXPECT_EQ(L"", OrvaInstaller::GetAgentRegistrationAddress(L"storageNode"));
  EXPECT_EQ(0x624E20u, CloudTest::ErrorOf([] { OrvaInstaller::GetAgentRegistrationAddress(L"AgentCore"); }).GetCode());
}

TEST(ManagementServicePort, IsReadFromTheUnitFile) {
  TestSupport::TempFolder folder;
  const std::string path = folder.Path() + "/mms.unit";
  const std::pair<std::string, std::int32_t> cases[] = {
      {"name: mms\nport: 7788\n", 7788},
      {"name: mms\n", 43234},
      {"port: 99999\n", 43234},
      {std::string(20000, '#') + "\nport: 7788\n", 43234},
  };
  for (const auto& [text, port] : cases) {
    TestSupport::WriteFile(path, text);
    EXPECT_EQ(port, MmsHelpers::ReadHttpServerPort(path)) << text.substr(0, 20);
  }
  EXPECT_EQ(43234, MmsHelpers::ReadHttpServerPort(folder.Path() + "/missing"));
}

}  // namespace
