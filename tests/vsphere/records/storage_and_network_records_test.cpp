// Host network information copied into the client's records, with the
// entries the server sends incomplete.

#include <gtest/gtest.h>

#include <deque>

#include "soapH.h"
#include "vsphere/records/network_records.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Holds the strings and address records that the server's structures only point to, so they live
// as long as the test that uses them.
class NetworkRecordsTest : public ::testing::Test {
 protected:
  // A null argument leaves that pointer unset, which is how an element absent from the reply
  // looks.
  ns1__HostIpConfig* Ip(const char* address, const char* mask) {
    auto& ip = ips_.emplace_back();
    if (address != nullptr) ip.ipAddress = &texts_.emplace_back(address);
    if (mask != nullptr) ip.subnetMask = &texts_.emplace_back(mask);
    return &ip;
  }
  std::string* Text(const char* text) { return &texts_.emplace_back(text); }

  // A deque, because adding at its end leaves earlier elements where they are; a vector could move
  // them and break the pointers already handed out.
  std::deque<std::string> texts_;
  std::deque<ns1__HostIpConfig> ips_;
  ns1__HostNetworkInfo network_;
};

TEST_F(NetworkRecordsTest, PhysicalNics) {
  ns1__PhysicalNicLinkInfo link;
  link.speedMb = 10000;
  ns1__PhysicalNicSpec withIp;
  withIp.ip = Ip("10.0.0.5", "255.0.0.0");
  ns1__PhysicalNicSpec halfIp;
  // An address without its mask, to show that half a pair is not used.
  halfIp.ip = Ip("10.0.0.6", nullptr);
  ns1__PhysicalNic nics[4];
  nics[0].key = Text("key-vmnic0");
  nics[0].device = "vmnic0";
  nics[0].mac = "00:50:56:00:00:01";
  nics[0].spec = &withIp;
  nics[0].linkSpeed = &link;
  nics[1].device = "keyless";
  nics[2].key = Text("key-vmnic2");
  nics[2].spec = &halfIp;
  nics[3].key = Text("key-vmnic3");
  // Five entries go in and three come out: the null pointer and the card without a key are
  // skipped, while the order of the rest is kept.
  network_.pnic = {&nics[0], &nics[1], nullptr, &nics[2], &nics[3]};

  const std::vector<PhysicalNicInfo> list = MakePhysicalNicList(network_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Key, "key-vmnic0");
  EXPECT_EQ(list[0].Device, "vmnic0");
  EXPECT_EQ(list[0].Mac, "00:50:56:00:00:01");
  EXPECT_EQ(list[0].IpAddress, "10.0.0.5");
  EXPECT_EQ(list[0].SubnetMask, "255.0.0.0");
  EXPECT_EQ(list[0].LinkSpeedMb, 10000);
  EXPECT_EQ(list[1].Key, "key-vmnic2");
  EXPECT_EQ(list[1].IpAddress, "");
  EXPECT_EQ(list[1].LinkSpeedMb, 0);
  EXPECT_EQ(list[2].Key, "key-vmnic3");
}

TEST_F(NetworkRecordsTest, VirtualNicsTakeTheDistributedPortFirst) {
  ns1__DistributedVirtualSwitchPortConnection dvPort;
  dvPort.switchUuid = "dvs-uuid";
  dvPort.portKey = Text("100");
  // A distributed connection that carries no port key.
  ns1__DistributedVirtualSwitchPortConnection dvNoKey;
  ns1__HostVirtualNicSpec specs[4];
  for (auto& spec : specs) {
    spec.mac = Text("00:50:56:11:11:11");
    spec.ip = Ip("192.168.0.2", "255.255.255.0");
  }
  // The four specs differ in one point each: the first has a full distributed port, the second
  // none, the third one without a key, and the fourth has no MAC address.
  specs[0].distributedVirtualPort = &dvPort;
  specs[2].distributedVirtualPort = &dvNoKey;
  specs[3].mac = nullptr;
  ns1__HostVirtualNic nics[5];
  for (int i = 0; i < 4; ++i) {
    nics[i].key = "key-vmk" + std::to_string(i);
    nics[i].device = "vmk" + std::to_string(i);
    nics[i].spec = &specs[i];
    nics[i].port = Text("host-port");
  }
  // The fifth card never got a spec and is dropped together with the one without a MAC address,
  // which leaves three.
  network_.vnic = {&nics[0], &nics[1], &nics[2], &nics[3], &nics[4]};

  const std::vector<VirtualNicInfo> list = MakeVirtualNicList(network_);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].Port, "100");
  EXPECT_EQ(list[0].IpAddress, "192.168.0.2");
  EXPECT_EQ(list[0].Mac, "00:50:56:11:11:11");
  // Still 0 here, as the type is known only once SelectVirtualNics has matched the port.
  EXPECT_EQ(list[0].PortType, 0);
  EXPECT_EQ(list[1].Port, "host-port");
  // The distributed connection decides even without a key: the port stays empty and does not fall
  // back to "host-port".
  EXPECT_EQ(list[2].Port, "");
  EXPECT_EQ(list[2].Device, "vmk2");

  // Listed in the opposite order to the cards, so the checks below show that the selection follows
  // the cards and takes only the type from the matching port.
  const std::vector<PortGroupPort> ports = {{"host-port", PortTypeHost}, {"100", PortTypeVirtualMachine}};
  const std::vector<VirtualNicInfo> selected = SelectVirtualNics(list, ports);
  // The card with the empty port matches nothing and falls out.
  ASSERT_EQ(selected.size(), 2u);
  EXPECT_EQ(selected[0].Port, "100");
  EXPECT_EQ(selected[0].PortType, PortTypeVirtualMachine);
  EXPECT_EQ(selected[1].PortType, PortTypeHost);
  EXPECT_TRUE(SelectVirtualNics(list, {}).empty());
}

TEST_F(NetworkRecordsTest, PortGroupsAndTheirPorts) {
  ns1__HostPortGroupSpec spec;
  spec.name = "Management Network";
  ns1__HostPortGroupPort ports[5];
  // The last two are the fallback cases: an unlisted type and a known one in the wrong case both
  // become 0.
  const char* types[] = {"host", "systemManagement", "virtualMachine", "vmkernel", "Host"};
  for (int i = 0; i < 5; ++i) {
    ports[i].key = Text(("port-" + std::to_string(i)).c_str());
    ports[i].type = types[i];
  }
  ns1__HostPortGroupPort keyless;
  ns1__HostPortGroup groups[3];
  groups[0].key = Text("key-vim.host.PortGroup-Management Network");
  groups[0].spec = &spec;
  // The port without a key sits in the middle. It is dropped, so the five others close up and
  // still line up with the types by index.
  groups[0].port = {&ports[0], &ports[1], &keyless, &ports[2], &ports[3], &ports[4]};
  groups[1].key = Text("no-spec");
  groups[2].spec = &spec;
  // Only the first group has both a key and a spec; the other two lack one of them and are
  // skipped.
  network_.portgroup = {&groups[0], &groups[1], &groups[2]};

  const std::vector<PortGroupInfo> list = MakePortGroupList(network_);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Name, "Management Network");
  ASSERT_EQ(list[0].Ports.size(), 5u);
  const std::int32_t expected[] = {1, 2, 3, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list[0].Ports[i].Type, expected[i]) << types[i];
}

}  // namespace
}  // namespace VsphereTest
