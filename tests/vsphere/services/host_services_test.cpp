// A host's services against the stand-in: the listing as a snapshot, the
// iterator's copies and clones, start and stop with the host's refusal, and
// hosts without a service system or service information.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/services/vix_service_system.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;
using VirtualWareRaw::VixService;

// The reply to the first read of a host: a reference to its service system, which later calls are
// addressed to.
CannedReply ServiceSystemReply() {
  return PropertiesReply("HostSystem", "ha-host",
                         "<propSet><name>configManager.serviceSystem</name><val xsi:type=\"ManagedObjectReference\" "
                         "type=\"HostServiceSystem\">serviceSystem</val></propSet>");
}

// Only the key, the label and the running flag vary, as they are what the tests compare.
std::string Service(const std::string& key, const std::string& label, bool running) {
  return "<service><key>" + key + "</key><label>" + label + "</label><required>false</required>"
         "<uninstallable>false</uninstallable><running>" + (running ? "true" : "false") +
         "</running><policy>on</policy></service>";
}

CannedReply ServiceInfoReply(const std::string& services) {
  return PropertiesReply("HostServiceSystem", "serviceSystem", Property("serviceInfo", "HostServiceInfo", services));
}

// (key, label, running) of every service the iterator hands out.
std::vector<std::tuple<std::string, std::string, bool>> ListOf(VirtualWareRaw::Iterator<VixService>& services) {
  // Reads from where the iterator stands and leaves it at its end, so listing the same iterator
  // twice needs a Reset in between.
  std::vector<std::tuple<std::string, std::string, bool>> list;
  std::unique_ptr<VixService> service;
  while (services.Next(service)) list.emplace_back(service->GetKey(), service->GetLabel(), service->IsRunning());
  return list;
}

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>()); }

  // Creating the system already reads the host's property, so its reply has to be queued first.
  // Tests queue their own listings after this call, or creation would use them up.
  std::unique_ptr<VirtualWareRaw::VixServiceSystem> System() {
    server_.Queue("RetrieveProperties", {ServiceSystemReply()});
    return VirtualWareRaw::CreateVixServiceSystem(session_, "ha-host");
  }

  // Starting succeeds unless a test queues a fault; the stop has no reply here, so the test that
  // needs one queues it.
  SoapStandIn server_{SessionReplies({{"StartService", {200, "<StartServiceResponse xmlns=\"urn:vim25\"/>"}}})};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
};

TEST_F(HostServicesTest, ListingIsASnapshotReadAfreshEachTime) {
  auto system = System();
  // One reply for each EnumServices call, in order. The service runs only in the second, so the
  // two listings can be told apart.
  server_.Queue("RetrieveProperties", {ServiceInfoReply(Service("TSM-SSH", "SSH", false) + Service("ntpd", "NTP", true)),
                                       ServiceInfoReply(Service("TSM-SSH", "SSH", true))});
  auto before = system->EnumServices();
  std::unique_ptr<VixService> first;
  // Takes the SSH service out before the start; the rest of this iterator is read only after it.
  ASSERT_TRUE(before->Next(first));
  system->Start("TSM-SSH");
  EXPECT_NE(server_.LastRequest().find("<ns1:id>TSM-SSH</ns1:id>"), std::string::npos);
  // The request has to go to the reference read from the host, not to the host itself.
  EXPECT_NE(server_.LastRequest().find("serviceSystem</"), std::string::npos);
  auto after = system->EnumServices();

  // What was handed out before the start never changes.
  EXPECT_FALSE(first->IsRunning());
  // Only ntpd is left, as SSH was taken above. It is absent from the second reply, so it can come
  // from nowhere but the first snapshot.
  EXPECT_EQ(ListOf(*before), (std::vector<std::tuple<std::string, std::string, bool>>{{"ntpd", "NTP", true}}));
  EXPECT_EQ(ListOf(*after), (std::vector<std::tuple<std::string, std::string, bool>>{{"TSM-SSH", "SSH", true}}));
  // One read for the reference, then one for each listing. The start uses the stored reference and
  // does not read it again.
  EXPECT_EQ(CallsAfterLogIn(server_), (std::vector<std::string>{"RetrieveProperties", "RetrieveProperties",
                                                                  "StartService", "RetrieveProperties"}));
}

TEST_F(HostServicesTest, ClonedIteratorStartsAtTheFirstServiceAndResetGoesBack) {
  auto system = System();
  server_.Queue("RetrieveProperties", {ServiceInfoReply(Service("a", "A", true) + Service("b", "B", false))});
  auto services = system->EnumServices();
  std::unique_ptr<VixService> service;
  // Moves the original past its first service, so that a clone that copied the position would list
  // one service instead of two.
  ASSERT_TRUE(services->Next(service));
  // The iterator's interface does not offer cloning; it is found by a cast at run time, which
  // gives null if the object cannot do it.
  auto* cloner = dynamic_cast<VirtualWareRaw::Cloner<VirtualWareRaw::Iterator<VixService>>*>(services.get());
  ASSERT_NE(cloner, nullptr);
  auto copy = cloner->Clone();
  EXPECT_EQ(ListOf(*copy).size(), 2u);
  // One service is left: reading the clone to its end did not move the original.
  EXPECT_EQ(ListOf(*services).size(), 1u);
  services->Reset();
  EXPECT_EQ(ListOf(*services).size(), 2u);
}

TEST_F(HostServicesTest, HostWithoutServicesGivesAnIteratorAtItsEnd) {
  auto system = System();
  // The service information is there but lists nothing. That is an ordinary empty listing, unlike
  // information that is missing altogether, which is an error.
  server_.Queue("RetrieveProperties", {ServiceInfoReply("")});
  auto services = system->EnumServices();
  std::unique_ptr<VixService> kept = nullptr;
  EXPECT_FALSE(services->Next(kept));
  EXPECT_EQ(kept, nullptr);
}

TEST_F(HostServicesTest, RefusedStopThrowsTheHostsFaultAndTheSystemStaysUsable) {
  auto system = System();
  // The refusal is queued twice, so a call that was sent again would meet the same fault and not
  // some other reply.
  server_.Queue("StopService",
                {FaultReply(FaultDetail("NotFoundFault", "NotFound")), FaultReply(FaultDetail("NotFoundFault", "NotFound"))});
  try {
    system->Stop("no-such-service");
    FAIL() << "the refusal was not reported";
  } catch (const Common::Error& error) {
    // The fault's name has to survive in the error, because that is how a caller tells an unknown
    // service from other failures.
    EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error, "NotFound")) << error.GetFullTextUtf8();
  }
  // A listing after the refusal shows that the fault left the session and the stored reference in
  // working order.
  server_.Queue("RetrieveProperties", {ServiceInfoReply(Service("ntpd", "NTP", true))});
  EXPECT_EQ(ListOf(*system->EnumServices()).size(), 1u);
}

TEST_F(HostServicesTest, LostAuthenticationIsRepairedOnceBeforeTheStart) {
  auto system = System();
  // Only one fault is queued, so the repeated call gets the fixture's success reply.
  server_.Queue("StartService", {FaultReply(FaultDetail("NotAuthenticatedFault", "NotAuthenticated"))});
  system->Start("ntpd");
  // The repair is one log-in followed by the same request. The reference to the service system is
  // kept and not read again.
  EXPECT_EQ(CallsAfterLogIn(server_),
            (std::vector<std::string>{"RetrieveProperties", "StartService", "Login", "StartService"}));
}

TEST_F(HostServicesTest, MissingServiceSystemOrInformationIsThePropertyError) {
  struct Case {
    const char* name;
    std::vector<CannedReply> replies;
    // Tells where the error is due: false for the rows that must fail while the system is created,
    // true for the one that must get as far as the listing.
    bool listing;
  };
  const Case cases[] = {
      {"host without a service system", {PropertiesReply("HostSystem", "ha-host", "")}, false},
      {"service system of another type",
       {PropertiesReply("HostSystem", "ha-host", Property("configManager.serviceSystem", "xsd:string", "x"))}, false},
      {"no service information", {ServiceSystemReply(), PropertiesReply("HostServiceSystem", "serviceSystem", "")}, true},
  };
  for (const Case& test : cases) {
    // The last row queues two replies, a good one for creating the system and an empty one for the
    // listing.
    server_.Queue("RetrieveProperties", test.replies);
    EXPECT_EQ(CodeOf([&] {
                auto system = VirtualWareRaw::CreateVixServiceSystem(session_, "ha-host");
                // Listing only where the row asks for it keeps an error from here from standing in
                // for one that creation failed to raise.
                if (test.listing) system->EnumServices();
              }),
              VirtualWareRaw::kPropertyErrorCode)
        << test.name;
  }
}

TEST_F(HostServicesTest, ClientHandsOutTheServiceSystemOfItsHost) {
  VirtualWareRaw::VixClientImpl client(std::make_shared<FixedSessionProvider>(session_), "ha-host");
  // The reply is queued after the client is built and is meant for GetServiceSystem, which has to
  // look up the reference.
  server_.Queue("RetrieveProperties", {ServiceSystemReply()});
  EXPECT_NE(client.GetServiceSystem(), nullptr);
  // The last request has to name the host the client was made for.
  EXPECT_NE(server_.LastRequest().find("ha-host"), std::string::npos);
}

}  // namespace
}  // namespace VsphereTest
