// The host client's virtual machines against vcsim: the list of a host's
// machines, objects by id, and look-ups by UUID kept in the client's cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "support/peer_fixture.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// The character is taken as unsigned because toupper is undefined for negative values. Digits and
// hyphens come back unchanged.
std::string UpperCaseUuid(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

class HostVirtualMachinesPeerTest : public VcsimClientTest {};

TEST_F(HostVirtualMachinesPeerTest, AHostListsItsMachinesAndFindsThemByUuidOnceFromTheServer) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  auto host = connection->GetEsxHost();
  std::vector<VirtualMachine> machines;
  host->EnumVirtualMachines(machines);
  // Two machines are needed because the second one is looked up below.
  ASSERT_GE(machines.size(), 2u);
  for (const VirtualMachine& machine : machines) EXPECT_EQ(machine.hostId, host->GetHostId()) << machine.id;
  const VirtualMachine& wanted = machines[1];
  ASSERT_FALSE(wanted.uuid.empty());

  auto byId = host->GetVirtualMachine(wanted.id);
  EXPECT_EQ(byId->GetId(), wanted.id);
  EXPECT_EQ(byId->GetName(), wanted.name);

  // The UUID is asked for in upper case first and as listed afterwards, so the cached answer also
  // has to hold for both spellings.
  const auto found = host->FindVirtualMachineByUuid(UpperCaseUuid(wanted.uuid));
  ASSERT_NE(found, nullptr) << "the text is compared in lower case";
  EXPECT_EQ(found->GetId(), wanted.id);
  // Counted after the first look-up, which may ask the server; the second must leave the number as
  // it is.
  const std::size_t calls = peer_.Calls().size();
  const auto again = host->FindVirtualMachineByUuid(wanted.uuid);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetId(), wanted.id);
  EXPECT_NE(again.get(), found.get()) << "each caller gets a copy";
  EXPECT_EQ(peer_.Calls().size(), calls) << "answered from the client's cache";

  // A machine may come without an instance UUID, and then there is nothing to look up.
  if (!wanted.instanceUuid.empty()) {
    const auto byInstance = host->FindVirtualMachineByInstanceUuid(wanted.instanceUuid);
    ASSERT_NE(byInstance, nullptr);
    EXPECT_EQ(byInstance->GetId(), wanted.id);
  }
  // An unknown UUID and an empty one both give null and no exception.
  EXPECT_EQ(host->FindVirtualMachineByUuid("00000000-0000-0000-0000-000000000000"), nullptr);
  EXPECT_EQ(host->FindVirtualMachineByUuid(""), nullptr);
}

TEST_F(HostVirtualMachinesPeerTest, AHostOfAVCenterListsOnlyItsOwnMachines) {
  ORVA_REQUIRE_PEER(Start(true));
  auto center = Connect()->GetVirtualCenter();
  MachinesView view;
  center->GetMachinesView(view, 0);
  std::set<std::string> hostIds;
  // A set keeps each host once, however many machines it runs.
  for (const VirtualMachine& machine : view.machines) hostIds.insert(machine.hostId);
  // With a single host the listing could not show that other hosts' machines are left out. It also
  // makes begin() below valid.
  ASSERT_GE(hostIds.size(), 2u) << "the model spreads machines over hosts";

  auto host = center->GetHostClient(*hostIds.begin());
  std::vector<VirtualMachine> machines;
  host->EnumVirtualMachines(machines);
  ASSERT_FALSE(machines.empty());
  // Strictly fewer, because at least one machine of the whole view runs on another host.
  EXPECT_LT(machines.size(), view.machines.size());
  for (const VirtualMachine& machine : machines) EXPECT_EQ(machine.hostId, *hostIds.begin()) << machine.id;
}

}  // namespace
}  // namespace VsphereTest
