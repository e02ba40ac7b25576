// What a client learns of its server from the about record, against the
// stand-in, whose about names no licensed product.

#include <gtest/gtest.h>

#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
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
  // Without a licensed product name there are no licensed features to ask for.
  std::vector<std::string> features;
  try {
    client.GetLicensedFeatures(features);
    ADD_FAILURE() << "no error";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kNotImplementedErrorCode);
  }
}

}  // namespace
}  // namespace VsphereTest
