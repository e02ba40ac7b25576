// The host client's inventory changes against the vSphere simulator's ESX
// and vCenter models: an NFS export refused, a folder path made once and
// found the next time, machines unregistered and deleted.

#include <gtest/gtest.h>

#include <algorithm>

#include "soapH.h"
#include "support/error_code.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/client/vix_connection.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/storage/vix_storage.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

// Runs the host client's inventory changes against a running simulator, so the effects are checked
// in its inventory and not only in requests. Tests start the ESX or the vCenter model first, then
// make clients, each on a session of its own with a recording clock so that task waits do not
// pause. The helpers list machine ids, power machines off through the SOAP binding and count the
// calls the simulator has received.
class HostInventoryPeerTest : public VcsimClientTest {
 protected:
  // A host client whose task waits poll without pausing.
  std::unique_ptr<VirtualWareRaw::VixClientImpl> Client(const std::string& hostId) {
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    return std::make_unique<VirtualWareRaw::VixClientImpl>(std::make_shared<FixedSessionProvider>(session), hostId);
  }

  // Sorted, so that two listings can be compared by position whatever order the server reports.
  std::vector<std::string> MachineIds(VirtualWareRaw::VixClient& client) {
    VirtualWareRaw::MachinesView view;
    client.GetMachinesView(view, 0);
    std::vector<std::string> ids;
    for (const auto& machine : view.machines) ids.push_back(machine.id);
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // Unregistering and deleting need a machine that is powered off. A failed ASSERT here leaves
  // only this helper, not the test that called it.
  void PowerOff(const std::string& vmId) {
    auto session = OpenSession();
    session->SetWaitClock(std::make_shared<RecordingWaitClock>());
    VirtualWareRaw::ManagedObjectReference machine("VirtualMachine", vmId);
    ns1__PowerOffVMRequestType request;
    // The request merely points at the local reference, which therefore has to outlive the call.
    request._USCOREthis = &machine;
    _ns1__PowerOffVM_USCORETaskResponse response;
    ASSERT_FALSE(session->Call(&VimBindingProxy::PowerOffVM_USCORETask, &request, response,
                               VirtualWareRaw::CreateSoapFaultControl(0, 1)).IsSet());
    // The call only starts a task; returning before it ends could leave the machine still running
    // when the test goes on to remove it.
    session->WaitForTaskResultId("PowerOff", response.returnval->__item, 60000);
  }

  // Counts over the whole run of the simulator, so the expected numbers in a test add up from step
  // to step.
  std::size_t CallsOf(const std::string& method) const {
    const std::vector<std::string> calls = peer_.Calls();
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), method));
  }
};

TEST_F(HostInventoryPeerTest, NfsExportTheHostCannotReachIsRefused) {
  ORVA_REQUIRE_PEER(Start(false));
  auto client = Client("ha-host");
  // The simulator mounts only local folders, by path: a name is none.
  const Common::Error error =
      TestSupport::ErrorOf([&] { client->AddNFSDatastore("nfs-backups", "10.0.0.5", "/exports/backups", true); });
  EXPECT_EQ(error.GetCode(), VirtualWareRaw::kCreateNfsErrorCode);
  EXPECT_TRUE(VirtualWareRaw::IsFaultNamed(error, "NotFound"));
  EXPECT_NE(error.GetText().find(L"'nfs-backups'"), std::wstring::npos);
}

TEST_F(HostInventoryPeerTest, FolderPathIsMadeOnceAndFoundAfterwards) {
  ORVA_REQUIRE_PEER(Start(true));
  auto connection = Connect();
  std::vector<VirtualWareRaw::HostResource> hosts;
  // The folder ids of the vCenter model are taken from its own host resources, not assumed.
  connection->GetVirtualCenter()->EnumHostResources(hosts);
  ASSERT_FALSE(hosts.empty());
  auto client = Client(hosts.front().hostId);
  const std::string vmFolder = hosts.front().vmFolderId;

  const std::string made = client->EnsureFolderExists(vmFolder, "backups/nightly");
  // Two names in the path, neither there yet, make two folders.
  EXPECT_EQ(CallsOf("CreateFolder"), 2u);
  EXPECT_FALSE(made.empty());
  EXPECT_NE(made, vmFolder);
  // Extra slashes at the start, middle and end change nothing: the same folder is found and the
  // count stays at 2.
  EXPECT_EQ(client->EnsureFolderExists(vmFolder, "/backups//nightly/"), made);
  EXPECT_EQ(CallsOf("CreateFolder"), 2u);
  // A further level below the existing path makes only that level.
  EXPECT_NE(client->EnsureFolderExists(vmFolder, "backups/nightly/monday"), made);
  EXPECT_EQ(CallsOf("CreateFolder"), 3u);
}

TEST_F(HostInventoryPeerTest, MachinesAreUnregisteredAndDeleted) {
  ORVA_REQUIRE_PEER(Start(false));
  auto client = Client("ha-host");
  const std::vector<std::string> before = MachineIds(*client);
  // The test uses the first two ids, so it stops here if there are fewer.
  ASSERT_GE(before.size(), 2u);
  PowerOff(before[0]);
  PowerOff(before[1]);

  client->UnregisterVirtualMachine(before[0]);
  client->DeleteVirtualMachine(before[1]);

  // Read through a second client with its own session, so nothing the first client holds can stand
  // in for the server's answer.
  const std::vector<std::string> after = MachineIds(*Client("ha-host"));
  EXPECT_EQ(after, std::vector<std::string>(before.begin() + 2, before.end()));
  // The machine is gone from the inventory, so unregistering it again must fail.
  EXPECT_EQ(TestSupport::CodeOf([&] { client->UnregisterVirtualMachine(before[0]); }),
            VirtualWareRaw::kUnregisterVMErrorCode);
}

}  // namespace
}  // namespace VsphereTest
