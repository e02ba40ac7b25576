// Machines created through the host client on the simulator: the template
// placed on the host's defaults, the machine created from it found again by
// the client's look-ups, and the client's own creation kept in its cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "support/peer_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Creates machines on the simulator's ESX model and finds them again through the same host client.
// One test goes by way of a template: its placement is checked first, a disk is added, and the
// machine comes into being only when the template's own creation is called. The other lets the
// client create the machine in one step and then counts server calls to show that look-ups use
// what the client has kept.
constexpr auto kPeerWindows7x64 = static_cast<GuestOsType>(61);

// The lambda takes an unsigned char because toupper is undefined for negative values other than
// EOF, which a plain char could hold.
std::string PeerUpperCaseUuid(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Names a datastore but no folder, host or pool, so the client has to fill these in from the
// host's defaults.
VMCreationDescription PeerDescribed(const std::wstring& name) {
  VMCreationDescription description;
  description.Name = name;
  description.GuestOsId = kPeerWindows7x64;
  description.MemoryMB = 512;
  description.Placement.StorageName = "LocalDS_0";
  return description;
}

class HostMachineCreationPeerTest : public VcsimClientTest {};

TEST_F(HostMachineCreationPeerTest, ATemplateOnTheHostsDefaultsMakesAMachineTheLookUpsFind) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  auto host = connection->GetEsxHost();

  auto machine = host->CreateVirtualMachineTemplate(PeerDescribed(L"creation-peer-1"));
  EXPECT_EQ(machine->GetHostId(), host->GetHostId());
  EXPECT_EQ(machine->GetParentId(), "ha-folder-vm");
  EXPECT_EQ(machine->GetResourcePoolId(), "ha-root-pool");
  EXPECT_EQ(machine->GetGuestOsId(), kPeerWindows7x64) << "a current server keeps Windows 7";
  machine->CreateHardDisk(ControllerType::SCSI, 1024, 0, 0, L"", "", 3, nullptr);
  // The id returned here is what ties the template to the machine in the listing and in the
  // look-up by UUID below.
  const std::string id = machine->CreateVirtualMachine();
  ASSERT_FALSE(id.empty());

  std::vector<VirtualMachine> machines;
  host->EnumVirtualMachines(machines);
  const auto listed = std::find_if(machines.begin(), machines.end(), [&](const auto& m) { return m.id == id; });
  ASSERT_NE(listed, machines.end());
  EXPECT_EQ(listed->name, L"creation-peer-1");
  EXPECT_EQ(listed->hostId, host->GetHostId());
  ASSERT_FALSE(listed->uuid.empty());

  // The listed UUID is changed to upper case first, so the look-up has to match without regard to
  // case.
  const auto found = host->FindVirtualMachineByUuid(PeerUpperCaseUuid(listed->uuid));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetId(), id);
  EXPECT_EQ(found->GetMemoryMB(), 512u);
}

TEST_F(HostMachineCreationPeerTest, TheClientsCreationIsKeptAndHandedOutAsCopies) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  auto host = connection->GetEsxHost();

  const auto created = host->CreateVirtualMachine(PeerDescribed(L"creation-peer-2"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetName(), L"creation-peer-2");
  EXPECT_EQ(created->GetHostId(), host->GetHostId());
  EXPECT_EQ(created->GetResourcePoolId(), "ha-root-pool");
  const std::string uuid = created->GetUuid();
  ASSERT_FALSE(uuid.empty());

  // From the cache the look-up reads at most the machine's description; without
  // it the look-up would list the inventory first.
  const std::size_t calls = peer_.Calls().size();
  const auto found = host->FindVirtualMachineByUuid(uuid);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetId(), created->GetId());
  // Different pointers for the same id: the caller gets a copy, not the object returned by the
  // creation.
  EXPECT_NE(found.get(), created.get());
  // At most one more call than before the look-up; listing the inventory as well would exceed
  // that.
  EXPECT_LE(peer_.Calls().size(), calls + 1);
  const auto again = host->GetVirtualMachine(created->GetId());
  EXPECT_NE(again.get(), found.get());
  EXPECT_EQ(again->GetName(), L"creation-peer-2");
}

}  // namespace
}  // namespace VsphereTest
