// The cloud clients that trust the machine's roots take them from the index
// of the stores that every trust check shares: a root added to the machine
// is trusted at the client's next request, and the stores are not read
// again while they stay as they are.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "cloud/device_flow/server_api.h"
#include "cloud/stand_in/cloud_fixture.h"
#include "cloud/vesk/vesk_api.h"
#include "platform/security/cert_store.h"
#include "platform/security/machine_certificates.h"
#include "support/machine_fixture.h"

namespace {

using CloudTest::Received;
using CloudTest::Reply;
using Platform::MachineCertificateReadsForTesting;

constexpr char kAddress[] = "https://localhost";

// One request of a client made anew, and another of the same client.
struct Client {
  const char* name;
  std::function<std::function<void()>()> make;
};

std::function<void()> VeskRequests() {
  Vesk::TlsOptions tls;
  tls.machineRoots = true;
  auto api = std::make_shared<Vesk::VeskApi>(Http::Endpoint{kAddress, 443, false}, tls, std::nullopt);
  return [api] { api->GetRegionalServer("ann"); };
}

std::function<void()> DeviceFlowRequests() {
  RegistrationRestApi::TlsSettings tls;
  tls.mode = 3;
  auto api = std::make_shared<RegistrationRestApi::ServerApi>(Http::Endpoint{kAddress, 443, false}, std::nullopt, tls);
  return [api] { api->GetAuthorizationServerMetadata(); };
}

class MachineRootsTest : public CloudTest::HttpsServiceTest {};

TEST_F(MachineRootsTest, ARootAddedIsTrustedAtTheNextRequestAndTheStoresAreReadOnlyWhenChanged) {
  ORVA_REQUIRE_PEER(StartService([](const Received&) { return Reply{200, "{}"}; }));
  const Client clients[] = {{"account server", &VeskRequests}, {"authorization server", &DeviceFlowRequests}};
  for (const Client& client : clients) {
    SCOPED_TRACE(client.name);
    TestMachine machine;
    const std::function<void()> request = client.make();
    EXPECT_THROW(request(), Common::Error) << "not trusted before the root is added";

    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", NetTest::TestCa::Get().CaDer(), std::nullopt));
    const std::uint64_t reads = MachineCertificateReadsForTesting();
    EXPECT_NO_THROW(request()) << "the same client trusts the new root";
    EXPECT_EQ(MachineCertificateReadsForTesting(), reads + 1) << "the changed stores are read once";
    EXPECT_NO_THROW(client.make()()) << "a new client trusts it too";
    EXPECT_EQ(MachineCertificateReadsForTesting(), reads + 1) << "and the unchanged stores are not read again";
  }
}

}  // namespace
