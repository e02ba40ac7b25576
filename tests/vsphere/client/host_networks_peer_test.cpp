// Networking against the vSphere simulator: the ESX model's standard switch
// with its uplink, port groups and VMkernel adapter, its networks, a switch
// added and removed (and refused the second time), the distributed
// switches and port groups of the vCenter model, and the simulator's empty
// service system.

#include <gtest/gtest.h>

#include <algorithm>

#include "soapH.h"
#include "support/error_code.h"
#include "support/machine_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/client/vix_network.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory/distributed_switches.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/services/vix_service_system.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using TestSupport::CodeOf;
using VirtualWareRaw::VirtualSwitchInfo;

using HostNetworksPeerTest = VcsimClientTest;

TEST_F(HostNetworksPeerTest, StandardSwitchNicsAndNetworksOfTheEsxModel) {
  ORVA_REQUIRE_PEER(Start(false));
  const auto host = Connect()->GetEsxHost();
  std::vector<VirtualSwitchInfo> switches;
  host->EnumVirtualSwitches(switches);
  ASSERT_EQ(switches.size(), 1u);
  const VirtualSwitchInfo& standard = switches[0];
  EXPECT_EQ(standard.Name, "vSwitch0");
  EXPECT_EQ(standard.Kind, VirtualWareRaw::VirtualSwitchKind::Standard);
  ASSERT_EQ(standard.PhysicalNics.size(), 1u);
  EXPECT_EQ(standard.PhysicalNics[0].Device, "vmnic0");
  ASSERT_EQ(standard.PortGroups.size(), 2u);
  EXPECT_EQ(standard.PortGroups[0].Name, "VM Network");
  EXPECT_EQ(standard.PortGroups[1].Name, "Management Network");
  ASSERT_EQ(standard.VirtualNics.size(), 1u);
  EXPECT_EQ(standard.VirtualNics[0].Device, "vmk0");
  EXPECT_EQ(standard.VirtualNics[0].PortType, VirtualWareRaw::PortTypeHost);

  std::vector<VirtualWareRaw::PhysicalNicInfo> physical;
  host->EnumPhysicalNics(physical);
  EXPECT_EQ(physical.size(), 2u);
  std::vector<VirtualWareRaw::VirtualNicInfo> virtualNics;
  host->EnumVirtualNics(virtualNics);
  ASSERT_EQ(virtualNics.size(), 1u);
  EXPECT_EQ(virtualNics[0].IpAddress, "127.0.0.1");

  std::vector<std::string> networks;
  host->EnumVirtualNetworks(networks);
  ASSERT_FALSE(networks.empty());
  EXPECT_EQ(host->GetVirtualNetworkById(networks[0])->GetName(), "VM Network");
}

// The simulator's hosts name a service system that is not there, so the
// listing has no service information; the stand-in tests the services.
TEST_F(HostNetworksPeerTest, ServiceSystemWithoutServiceInformationCannotList) {
  ORVA_REQUIRE_PEER(Start(false));
  const auto host = Connect()->GetEsxHost();
  const auto services = host->GetServiceSystem();
  EXPECT_EQ(CodeOf([&] { services->EnumServices(); }), VirtualWareRaw::kPropertyErrorCode);
}

TEST_F(HostNetworksPeerTest, SwitchAddedAndRemovedOnceEach) {
  ORVA_REQUIRE_PEER(Start(false));
  const auto host = Connect()->GetEsxHost();
  host->AddVirtualSwitch("vSwitch9");
  EXPECT_EQ(CodeOf([&] { host->AddVirtualSwitch("vSwitch9"); }), VirtualWareRaw::kAddVirtualSwitchErrorCode);
  host->RemoveVirtualSwitch("vSwitch9");
  EXPECT_EQ(CodeOf([&] { host->RemoveVirtualSwitch("vSwitch9"); }), VirtualWareRaw::kRemoveVirtualSwitchErrorCode);
}

TEST_F(HostNetworksPeerTest, DistributedSwitchesAndPortGroupsOfTheVCenterModel) {
  ORVA_REQUIRE_PEER(Start(true));
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession();
  std::vector<VirtualSwitchInfo> switches;
  VirtualWareRaw::CollectVirtualSwitches(session, switches);
  ASSERT_EQ(switches.size(), 1u);
  const VirtualSwitchInfo& dvs = switches[0];
  EXPECT_EQ(dvs.Name, "DVS0");
  EXPECT_FALSE(dvs.SwitchUuid.empty());
  EXPECT_EQ(dvs.Kind, VirtualWareRaw::VirtualSwitchKind::Distributed);
  // The simulator makes an uplink port group but does not list it in
  // "config.uplinkPortgroup"; the stand-in test reads that list.
  EXPECT_TRUE(dvs.OtherIds.empty());
  std::vector<std::string> names;
  for (const auto& group : dvs.PortGroups) names.push_back(group.Name);
  EXPECT_NE(std::find(names.begin(), names.end(), "DC0_DVPG0"), names.end());
  EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                          [](const std::string& name) { return name.find("DVS0-DVUplinks") == 0; }));
}

template <class T>
bool ArrivesAs(const xsd__anyType* value) {
  return VirtualWareRaw::detail::ValueAs<T>(value) != nullptr;
}

// The paths the networking reads, as the simulator sends them: each must
// come back with the type the reads take it as. The service system's
// paths are the stand-in's: the simulator has no service system.
TEST_F(HostNetworksPeerTest, EveryNetworkPathComesBackTyped) {
  ORVA_REQUIRE_PEER(Start(true));
  std::shared_ptr<VirtualWareRaw::VixSupp> session = OpenSession();
  std::vector<VirtualSwitchInfo> switches;
  VirtualWareRaw::CollectVirtualSwitches(session, switches);
  ASSERT_FALSE(switches.empty());
  ASSERT_FALSE(switches[0].PortGroups.empty());
  auto connection = Connect();
  std::vector<VirtualWareRaw::HostResource> hosts;
  connection->GetVirtualCenter()->EnumHostResources(hosts);
  ASSERT_FALSE(hosts.empty());

  using Check = bool (*)(const xsd__anyType*);
  const struct {
    const char* type;
    std::string id;
    const char* path;
    Check check;
  } paths[] = {
      {"HostSystem", hosts[0].hostId, "config.network", &ArrivesAs<ns1__HostNetworkInfo>},
      {"HostSystem", hosts[0].hostId, "network", &ArrivesAs<ns1__ArrayOfManagedObjectReference>},
      {"HostSystem", hosts[0].hostId, "configManager.networkSystem", &ArrivesAs<ns1__ManagedObjectReference>},
      {"DistributedVirtualSwitch", switches[0].Key, "name", &ArrivesAs<xsd__string>},
      {"DistributedVirtualSwitch", switches[0].Key, "uuid", &ArrivesAs<xsd__string>},
      {"DistributedVirtualPortgroup", switches[0].PortGroups[0].Key, "config.distributedVirtualSwitch",
       &ArrivesAs<ns1__ManagedObjectReference>},
  };
  for (const auto& path : paths) {
    const VirtualWareRaw::ManagedObjectReference object(path.type, path.id);
    try {
      EXPECT_TRUE(path.check(session->GetDynamicProperty(object, path.path))) << path.type << " " << path.path;
    } catch (const Common::Error& error) {
      ADD_FAILURE() << path.type << " " << path.path << ": " << error.GetFullTextUtf8();
    }
  }
}

}  // namespace
}  // namespace VsphereTest
