// What a client learns of its server from the about record, against the
// stand-in, whose about names no licensed product.

#include <gtest/gtest.h>

#include "vsphere/connection/vix_client_impl.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

class StandInSessionProvider : public VirtualWareRaw::VixSuppProvider {
 public:
  explicit StandInSessionProvider(std::shared_ptr<VirtualWareRaw::VixSupp> session) : session_(std::move(session)) {}
  std::shared_ptr<VirtualWareRaw::VixSupp> GetSupp() override { return session_; }

 private:
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST(ClientServerInfoTest, WithoutALicensedProductNameTheClientKnowsIt) {
  SoapStandIn server(SessionReplies());
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession(server, std::make_shared<RecordingWaitClock>());
  VirtualWareRaw::VixClientImpl client(std::make_shared<StandInSessionProvider>(session), "ha-host");
  EXPECT_EQ(client.GetHostId(), "ha-host");
  EXPECT_FALSE(client.HasLicenseProductName());
}

}  // namespace
}  // namespace VsphereTest
