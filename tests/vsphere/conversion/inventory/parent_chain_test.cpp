// The parent chain of a resource pool against the stand-in: what the
// request asks for, the chain in reply order, and whether a vApp is in it.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/parent_chain.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using Chain = std::vector<std::pair<std::string, std::string>>;

// Writes one returnval per link in the given order. An empty chain gives a valid response with no
// objects. Types and ids go into the XML unescaped, so they must not contain markup characters.
CannedReply ChainReply(const Chain& chain) {
  std::string objects;
  for (const auto& [type, id] : chain) objects += "<returnval><obj type=\"" + type + "\">" + id + "</obj></returnval>";
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + objects + "</RetrievePropertiesResponse>"};
}

class ParentChainTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // Declared before the session, so it is destroyed after it and the session never outlives the
  // server it talks to.
  SoapStandIn server_{SessionReplies()};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(ParentChainTest, ChainClimbsParentsOfTheTypeInReplyOrder) {
  const Chain chain{{"ResourcePool", "resgroup-9"}, {"VirtualApp", "resgroup-v2"}, {"ResourcePool", "resgroup-1"}};
  server_.Queue("RetrieveProperties", {ChainReply(chain)});
  EXPECT_EQ(VirtualWareRaw::CollectParents(session_, "ResourcePool", "resgroup-9"), chain);
  // The reply is canned and would arrive whatever was asked, so the request text is checked too:
  // it must name the selection rule, the parent path and the starting pool.
  const std::string request = server_.LastRequest();
  EXPECT_NE(request.find("ParentSelectionRule"), std::string::npos) << request;
  EXPECT_NE(request.find("<ns1:path>parent</ns1:path>"), std::string::npos) << request;
  EXPECT_NE(request.find("resgroup-9"), std::string::npos) << request;
}

TEST_F(ParentChainTest, PoolIsInAVAppWhenAnyLinkOfItsChainIsOne) {
  // The pool itself counts as a link, so a vApp is found at the start of the chain as well as
  // higher up. An empty chain answers false and is not an error.
  const struct {
    const char* name;
    Chain chain;
    bool inVApp;
  } cases[] = {
      {"pool below a vApp", {{"ResourcePool", "p"}, {"VirtualApp", "v"}, {"ResourcePool", "root"}}, true},
      {"the vApp itself", {{"VirtualApp", "v"}, {"ResourcePool", "root"}}, true},
      {"root pool of a cluster", {{"ResourcePool", "root"}}, false},
      {"type names compare exactly", {{"ResourcePool", "p"}, {"virtualApp", "v"}}, false},
      {"nothing found", {}, false},
  };
  for (const auto& test : cases) {
    server_.Queue("RetrieveProperties", {ChainReply(test.chain)});
    EXPECT_EQ(VirtualWareRaw::IsInVApp(session_, "p"), test.inVApp) << test.name;
  }
}

TEST_F(ParentChainTest, RefusedRetrievalPassesOn) {
  server_.Queue("RetrieveProperties", {FaultReply(FaultDetail("ManagedObjectNotFoundFault", "ManagedObjectNotFound"))});
  // A fault must surface as an error, not as the false that an empty reply gives. Any nonzero code
  // passes, so the exact one is not fixed here.
  EXPECT_NE(TestSupport::CodeOf([&] { VirtualWareRaw::IsInVApp(session_, "gone"); }), 0u);
}

}  // namespace
}  // namespace VsphereTest
