#include "cloud/registration_address/registration_address.h"

#include <gtest/gtest.h>

#include "cloud/stand_in/cloud_fixture.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"
#include "agent/mms/settings.h"
#include "core/registry/registry_functions.h"
#include "platform/files/drive_map.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;

// Adds nothing to its base; it gives these tests their own suite name.
class RegistrationAddressTest : public CloudTest::HttpsServiceTest {};

TEST_F(RegistrationAddressTest, ManagementServiceRepliesGiveTheAddress) {
  // An uplink address wins and is used without a port, so "up.example" hides "a" and 1. Otherwise
  // the result is address:port, with 0 for a missing port. A port of the wrong type, an empty
  // address, a status such as 404 or a body that is not JSON gives an empty result, not an error.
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
  // The service answers with whatever this holds at the time of the request, so one running
  // service covers the whole table.
  Reply current;
  ORVA_REQUIRE_PEER(StartService([&](const Received&) { return current; }, false, 0));
  // The service was started with port 0, so its real port is known only from here on.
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
  // This id gives an empty address without a port function being passed.
  EXPECT_EQ(L"", OrvaInstaller::GetAgentRegistrationAddress(L"storageNode"));
  // Ids are compared with their case: "AgentCore" is unknown and raises an error, while
  // "agentCore" above merely finds no service.
  EXPECT_EQ(0x624E20u, CloudTest::ErrorOf([] { OrvaInstaller::GetAgentRegistrationAddress(L"AgentCore"); }).GetCode());
}

// The management service's port comes from the unit file the agent's
// settings name: the service listening there answers.
TEST_F(RegistrationAddressTest, TheManagementServiceIsAskedOnThePortOfItsUnitFile) {
  TestMachine machine;
  ORVA_REQUIRE_PEER(StartService([](const Received&) { return Reply{200, R"({"address":"dc.example","port":443})"}; },
                                 false, 0));
  const std::string unitFile = machine.Folder() + "/mms.unit";
  // The file must name the port the service really got, so it is written after the service has
  // started.
  TestSupport::WriteFile(unitFile, "name: mms\nport:" + std::to_string(server_.Port()) + "\n");
  // The registry value holds a Windows path, while the file was written under its host path.
  const std::wstring windowsPath = Platform::HostPathToWindows(unitFile);
  ASSERT_EQ(0u, Common::RegistryWriteValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                           L"MMSUnitFile", Common::RegValueData(windowsPath))
                    .GetCode());
  // Twice: the settings library is released after each read.
  EXPECT_EQ(L"dc.example:443", OrvaInstaller::GetAgentRegistrationAddress(L"agentCore"));
  EXPECT_EQ(L"dc.example:443", OrvaInstaller::GetAgentRegistrationAddress(L"agentCore"));
  // Two calls made two requests, so the address is asked for anew each time.
  EXPECT_EQ(2u, server_.Requests().size());
  // The calls above must leave the settings usable for a later initialisation, which the next line
  // ends again.
  EXPECT_NO_THROW(Settings::EnsureInitialized());
  Settings::Deinitialize();
}

}  // namespace
