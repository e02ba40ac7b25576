// The host's networking against the stand-in: switches joined from the
// host's network information, proxy switches matched to the distributed
// switches of the inventory (collected once, only when needed), the NIC
// lists, the networks, and switches added and removed.

#include <gtest/gtest.h>

#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/client/vix_network.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/distributed_switches.h"
#include "vsphere/stand_in_session.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;
using VirtualWareRaw::VirtualSwitchInfo;

// The last character of the device name becomes the last digit of the MAC, so "vmnic1" gets
// 00:50:56:00:00:01. The name must not be empty, because back() on an empty string is undefined,
// and it should end in a digit for the address to be well formed.
std::string Pnic(const std::string& key, const std::string& device) {
  return "<pnic><key>" + key + "</key><device>" + device + "</device><pci>0</pci><mac>00:50:56:00:00:0" +
         device.back() + "</mac></pnic>";
}

// vSwitch0 names pnics 0 and 9 (not reported) and port groups pg-a (with
// vmk0 on its port) and pg-x (not reported); two proxy switches, of which
// only the first matches a distributed switch.
std::string NetworkInfo(bool withProxies) {
  // The unknown pg-x comes before the known pg-a, so a join that stopped at the first key it
  // cannot find would lose "Management Network" and fail the port group checks.
  std::string info =
      "<vswitch><name>vSwitch0</name><key>key-vSwitch0</key><portgroup>pg-x</portgroup><portgroup>pg-a</portgroup>"
      "<pnic>pnic-0</pnic><pnic>pnic-9</pnic></vswitch>";
  // The uuid "50 aa" is the one SwitchesReply gives dvs-1, and "50 ff" occurs nowhere in that
  // reply. Two proxies therefore add one switch to the result, and the uuids here and there must
  // change together.
  if (withProxies) {
    info +=
        "<proxySwitch><dvsUuid>50 aa</dvsUuid><dvsName>dvs</dvsName><key>proxy-1</key><pnic>pnic-1</pnic></proxySwitch>"
        "<proxySwitch><dvsUuid>50 ff</dvsUuid><dvsName>gone</dvsName><key>proxy-2</key></proxySwitch>";
  }
  // The third pnic has no key and vmk1 has no address, so the NIC lists must come out one shorter
  // than what is sent: two of three physical and one of two virtual. vmk0 reaches its port type
  // through port-7, which pg-a lists with the type "host".
  info +=
      "<portgroup><key>pg-a</key><port><key>port-7</key><type>host</type></port>"
      "<spec><name>Management Network</name><vlanId>0</vlanId><vswitchName>vSwitch0</vswitchName></spec></portgroup>" +
      Pnic("pnic-0", "vmnic0") + Pnic("pnic-1", "vmnic1") + "<pnic><device>vmnic2</device><pci>0</pci><mac>m</mac></pnic>"
      "<vnic><device>vmk0</device><key>vnic-0</key><portgroup>Management Network</portgroup>"
      "<spec><ip><dhcp>false</dhcp><ipAddress>10.0.0.5</ipAddress><subnetMask>255.0.0.0</subnetMask></ip>"
      "<mac>00:50:56:aa:00:00</mac></spec><port>port-7</port></vnic>"
      "<vnic><device>vmk1</device><key>vnic-1</key><portgroup>x</portgroup>"
      "<spec><ip><dhcp>true</dhcp></ip><mac>m</mac></spec></vnic>";
  return info;
}

// The object id is the one SetUp gives client_. A queued reply serves one read, so a test that
// enumerates twice has to queue this twice.
CannedReply NetworkReply(bool withProxies) {
  return PropertiesReply("HostSystem", "ha-host", Property("config.network", "HostNetworkInfo", NetworkInfo(withProxies)));
}

// The property sets go in as raw XML, joined by the caller and not escaped. Passing several
// Property or Reference results one after another gives one object with several properties.
std::string Object(const std::string& type, const std::string& id, const std::string& sets) {
  return "<returnval><obj type=\"" + type + "\">" + id + "</obj>" + sets + "</returnval>";
}

// The two type attributes differ: xsi:type tells the deserializer that the value is a reference,
// while the plain one names the kind of managed object it points to.
std::string Reference(const std::string& name, const std::string& type, const std::string& id) {
  return "<propSet><name>" + name + "</name><val xsi:type=\"ManagedObjectReference\" type=\"" + type + "\">" + id +
         "</val></propSet>";
}

// An empty switchId leaves the property out altogether instead of sending an empty reference,
// which is how "orphan" comes to have no switch.
std::string PortGroup(const std::string& id, const std::string& name, const std::string& switchId) {
  return Object("DistributedVirtualPortgroup", id,
                Property("name", "xsd:string", name) +
                    (switchId.empty() ? "" : Reference("config.distributedVirtualSwitch", "VmwareDistributedVirtualSwitch", switchId)));
}

// Two switches (one of the derived type), their port groups in mixed order,
// one port group of a switch not in the reply and one without a switch.
CannedReply SwitchesReply() {
  // dvportgroup-2 arrives before its switch dvs-1 and dvportgroup-1 after the last switch, so port
  // groups can only be joined correctly without relying on the switch having been seen first. The
  // uuid of dvs-3 is deliberately sent as an int to exercise the type check.
  return {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + PortGroup("dvportgroup-2", "uplinks", "dvs-1") +
                   Object("VmwareDistributedVirtualSwitch", "dvs-1",
                          Property("name", "xsd:string", "dvs") + Property("uuid", "xsd:string", "50 aa") +
                              Property("config.uplinkPortgroup", "ArrayOfManagedObjectReference",
                                       "<ManagedObjectReference type=\"DistributedVirtualPortgroup\">dvportgroup-2"
                                       "</ManagedObjectReference>")) +
                   PortGroup("dvportgroup-9", "lost", "dvs-9") + PortGroup("dvportgroup-0", "orphan", "") +
                   Object("DistributedVirtualSwitch", "dvs-3",
                          Property("name", "xsd:string", "other") + Property("uuid", "xsd:int", "5")) +
                   PortGroup("dvportgroup-1", "VM Network", "dvs-1") + "</RetrievePropertiesResponse>"};
}

// Each test gets its own server, session and client, so queued replies and recorded calls do not
// carry over. Members are destroyed in reverse order, which keeps server_ alive until the client
// and the session are gone; keep it declared first.
class HostNetworksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The client is built on the same session that some tests hand straight to
    // CollectVirtualSwitches, so both routes talk to server_ and draw on the same queue.
    session_ = OpenSession(server_, std::make_shared<RecordingWaitClock>());
    client_ = std::make_unique<VirtualWareRaw::VixClientImpl>(std::make_shared<FixedSessionProvider>(session_), "ha-host");
  }

  // Success for AddVirtualSwitch is set up here, so the test that adds a switch queues only the
  // property replies it needs.
  SoapStandIn server_{SessionReplies({{"AddVirtualSwitch", {200, "<AddVirtualSwitchResponse xmlns=\"urn:vim25\"/>"}}})};
  std::shared_ptr<VirtualWareRaw::VixSupp> session_;
  std::unique_ptr<VirtualWareRaw::VixClientImpl> client_;
};

TEST_F(HostNetworksTest, DistributedSwitchesWithTheirPortGroupsInArrivalOrder) {
  server_.Queue("RetrieveProperties", {SwitchesReply()});
  // The list starts with one blank entry. Two entries afterwards, not three, show that collecting
  // replaces the contents instead of appending.
  std::vector<VirtualSwitchInfo> switches(1);
  VirtualWareRaw::CollectVirtualSwitches(session_, switches);
  ASSERT_EQ(switches.size(), 2u);
  const VirtualSwitchInfo& dvs = switches[0];
  EXPECT_EQ(dvs.Key, "dvs-1");
  EXPECT_EQ(dvs.Name, "dvs");
  EXPECT_EQ(dvs.SwitchUuid, "50 aa");
  EXPECT_EQ(dvs.Kind, VirtualWareRaw::VirtualSwitchKind::Distributed);
  // Both groups of dvs-1 are found on either side of it in the reply, and they keep the reply's
  // order: dvportgroup-2, then dvportgroup-1.
  ASSERT_EQ(dvs.PortGroups.size(), 2u);
  EXPECT_EQ(dvs.PortGroups[0].Key, "dvportgroup-2");
  EXPECT_EQ(dvs.PortGroups[0].Name, "uplinks");
  EXPECT_EQ(dvs.PortGroups[1].Name, "VM Network");
  // The uplink group's id comes from config.uplinkPortgroup, and being listed there does not take
  // the group out of PortGroups.
  EXPECT_EQ(dvs.OtherIds, std::vector<std::string>{"dvportgroup-2"});
  // A uuid of another type is skipped; the switch is still collected.
  EXPECT_EQ(switches[1].Key, "dvs-3");
  EXPECT_EQ(switches[1].SwitchUuid, "");
  // The groups "lost" (of dvs-9) and "orphan" must not end up on whichever switch happens to be
  // nearby in the reply.
  EXPECT_TRUE(switches[1].PortGroups.empty());
  // The traversal goes through folders and datacenters' network folders.
  const std::string request = server_.LastRequest();
  EXPECT_NE(request.find("networkFolder"), std::string::npos);
  EXPECT_NE(request.find("childEntity"), std::string::npos);

  // A refused retrieval leaves the list as it was; an empty inventory clears it.
  server_.Queue("RetrieveProperties", {FaultReply(FaultDetail("NotFoundFault", "NotFound"))});
  EXPECT_NE(CodeOf([&] { VirtualWareRaw::CollectVirtualSwitches(session_, switches); }), 0u);
  EXPECT_EQ(switches.size(), 2u);
  server_.Queue("RetrieveProperties", {{200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\"/>"}});
  VirtualWareRaw::CollectVirtualSwitches(session_, switches);
  EXPECT_TRUE(switches.empty());
}

TEST_F(HostNetworksTest, StandardSwitchesListWhatExistsWithoutCollectingDistributedOnes) {
  server_.Queue("RetrieveProperties", {NetworkReply(false)});
  // Three blank entries go in and one switch comes out, so old contents are dropped here too.
  std::vector<VirtualSwitchInfo> switches(3);
  client_->EnumVirtualSwitches(switches);
  ASSERT_EQ(switches.size(), 1u);
  const VirtualSwitchInfo& standard = switches[0];
  EXPECT_EQ(standard.Key, "key-vSwitch0");
  EXPECT_EQ(standard.Name, "vSwitch0");
  EXPECT_EQ(standard.Kind, VirtualWareRaw::VirtualSwitchKind::Standard);
  ASSERT_EQ(standard.PhysicalNics.size(), 1u);
  EXPECT_EQ(standard.PhysicalNics[0].Device, "vmnic0");
  // Of the two port groups and two pnics that vSwitch0 names, the one of each that is reported
  // remains; the unknown keys are passed over without an error or a blank entry.
  ASSERT_EQ(standard.PortGroups.size(), 1u);
  EXPECT_EQ(standard.PortGroups[0].Name, "Management Network");
  // vmk1 names port group "x", which vSwitch0 does not have, so vmk0 is the one adapter joined to
  // the switch.
  ASSERT_EQ(standard.VirtualNics.size(), 1u);
  EXPECT_EQ(standard.VirtualNics[0].Device, "vmk0");
  EXPECT_EQ(standard.VirtualNics[0].PortType, VirtualWareRaw::PortTypeHost);
  // Without proxy switches there is nothing to match, so the single call is the read of
  // config.network. A second one would mean the inventory was collected needlessly.
  EXPECT_EQ(CallsAfterLogIn(server_), std::vector<std::string>{"RetrieveProperties"});
}

TEST_F(HostNetworksTest, ProxySwitchesAreMatchedToDistributedSwitchesCollectedOnce) {
  // Replies are taken in the order queued: the host's network information first, then the
  // inventory that its proxy switches call for.
  server_.Queue("RetrieveProperties", {NetworkReply(true), SwitchesReply()});
  std::vector<VirtualSwitchInfo> switches;
  client_->EnumVirtualSwitches(switches);
  // Two calls for two proxies is the point: one network read plus one shared collection.
  // Collecting once per proxy would make three.
  EXPECT_EQ(CallsAfterLogIn(server_), (std::vector<std::string>{"RetrieveProperties", "RetrieveProperties"}));
  // vSwitch0 comes first, then dvs-1; proxy-2 has no counterpart and adds no entry.
  ASSERT_EQ(switches.size(), 2u);
  const VirtualSwitchInfo& dvs = switches[1];
  // The result merges two sources: key and port groups come from the inventory, so it is "dvs-1"
  // and not "proxy-1", while vmnic1 comes from the pnic the proxy names.
  EXPECT_EQ(dvs.Key, "dvs-1");
  EXPECT_EQ(dvs.PortGroups.size(), 2u);
  ASSERT_EQ(dvs.PhysicalNics.size(), 1u);
  EXPECT_EQ(dvs.PhysicalNics[0].Device, "vmnic1");
}

TEST_F(HostNetworksTest, NicListsSkipEntriesWithoutKeyOrAddress) {
  // Two replies are queued because each enumeration reads the network information again.
  server_.Queue("RetrieveProperties", {NetworkReply(false), NetworkReply(false)});
  std::vector<VirtualWareRaw::PhysicalNicInfo> physical;
  client_->EnumPhysicalNics(physical);
  ASSERT_EQ(physical.size(), 2u);
  EXPECT_EQ(physical[1].Key, "pnic-1");
  std::vector<VirtualWareRaw::VirtualNicInfo> virtualNics(2);
  client_->EnumVirtualNics(virtualNics);
  // vmk1 uses DHCP and reports no address, so it is left out, and the two blank entries passed in
  // are gone.
  ASSERT_EQ(virtualNics.size(), 1u);
  EXPECT_EQ(virtualNics[0].IpAddress, "10.0.0.5");
  EXPECT_EQ(virtualNics[0].Port, "port-7");
}

TEST_F(HostNetworksTest, MissingNetworkInformationIsThePropertyError) {
  std::vector<VirtualSwitchInfo> switches;
  std::vector<VirtualWareRaw::PhysicalNicInfo> physical;
  std::vector<VirtualWareRaw::VirtualNicInfo> virtualNics;
  const std::function<void()> reads[] = {[&] { client_->EnumVirtualSwitches(switches); },
                                         [&] { client_->EnumPhysicalNics(physical); },
                                         [&] { client_->EnumVirtualNics(virtualNics); }};
  for (const auto& read : reads) {
    // The host is in the reply but has no properties. Each pass consumes one reply, so a new one
    // is queued before every read.
    server_.Queue("RetrieveProperties", {PropertiesReply("HostSystem", "ha-host", "")});
    EXPECT_EQ(CodeOf(read), VirtualWareRaw::kPropertyErrorCode);
  }
}

TEST_F(HostNetworksTest, NetworksOfTheHostAndTheirNames) {
  // The four replies answer the four reads below in order: a list of networks, a host without the
  // property, a named network and a network without a name.
  server_.Queue("RetrieveProperties",
                {PropertiesReply("HostSystem", "ha-host",
                                 Property("network", "ArrayOfManagedObjectReference",
                                          "<ManagedObjectReference type=\"Network\">network-2</ManagedObjectReference>"
                                          "<ManagedObjectReference type=\"Network\">network-1</ManagedObjectReference>")),
                 PropertiesReply("HostSystem", "ha-host", ""),
                 PropertiesReply("Network", "network-2", Property("name", "xsd:string", "VM Network")),
                 PropertiesReply("Network", "network-3", "")});
  std::vector<std::string> networks{"old"};
  client_->EnumVirtualNetworks(networks);
  EXPECT_EQ(networks, (std::vector<std::string>{"network-2", "network-1"}));
  client_->EnumVirtualNetworks(networks);
  // A missing "network" property means no networks and clears the list, whereas a missing
  // "config.network" is an error.
  EXPECT_TRUE(networks.empty());
  const auto network = client_->GetVirtualNetworkById("network-2");
  EXPECT_EQ(network->GetId(), "network-2");
  EXPECT_EQ(network->GetName(), "VM Network");
  // Opening the network is enough to fail, without calling GetName: the name is read at that point
  // and has to be there.
  EXPECT_EQ(CodeOf([&] { client_->GetVirtualNetworkById("network-3"); }), VirtualWareRaw::kPropertyErrorCode);
}

TEST_F(HostNetworksTest, SwitchesAreAddedAndRemovedThroughTheNetworkSystem) {
  // The same reply is queued twice, once for adding and once for removing, since each operation
  // looks the network system up for itself.
  const CannedReply networkSystem = PropertiesReply(
      "HostSystem", "ha-host", Reference("configManager.networkSystem", "HostNetworkSystem", "networkSystem"));
  server_.Queue("RetrieveProperties", {networkSystem, networkSystem});
  client_->AddVirtualSwitch("vSwitch9");
  const std::string request = server_.LastRequest();
  EXPECT_NE(request.find("<ns1:vswitchName>vSwitch9</ns1:vswitchName>"), std::string::npos) << request;
  // The id from the property reply must appear in the request, which shows that the call is
  // addressed to the looked-up network system and not to the host.
  EXPECT_NE(request.find(">networkSystem<"), std::string::npos) << request;

  server_.Queue("RemoveVirtualSwitch", {FaultReply(FaultDetail("NotFoundFault", "NotFound"))});
  try {
    client_->RemoveVirtualSwitch("vSwitch9");
    // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "the refusal was not reported";
  } catch (const Common::Error& error) {
    // The caller sees the operation's own code and a text naming the switch, while the server's
    // NotFound stays reachable as the cause.
    EXPECT_EQ(error.GetCode(), VirtualWareRaw::kRemoveVirtualSwitchErrorCode);
    EXPECT_NE(error.GetFullTextUtf8().find("Failed to remove virtual switch 'vSwitch9'."), std::string::npos);
    EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error.GetCause(), "NotFound"));
  }
}

}  // namespace
}  // namespace VsphereTest
