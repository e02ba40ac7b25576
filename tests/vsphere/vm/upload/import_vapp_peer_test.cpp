// An uploadable machine imported on the simulator's ESX host: ImportVApp of a
// machine with one disk gives a lease, the upload controller lists the
// lease's device URLs and finds the disk's through the import's file item,
// and completing the lease leaves the machine in the inventory.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "soapH.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/stand_in_session.h"
#include "vsphere/vcsim_client_test.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vm/creation/uploadable_creation.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

class ImportVAppPeerTest : public VcsimClientTest {};

TEST_F(ImportVAppPeerTest, ImportedMachineHasALeaseWithItsDiskUrl) {
  ORVA_REQUIRE_PEER(Start(false));
  auto host = Connect()->GetEsxHost();
  const DefaultHostAttributes placement = host->GetDefaultHostAttributes();
  auto session = OpenSession();
  session->SetWaitClock(std::make_shared<RecordingWaitClock>());
  auto provider = std::make_shared<FixedSessionProvider>(session);

  VMParameters params;
  params.Name = L"upload01";
  params.StorageName = "LocalDS_0";
  params.MemoryMB = 256;
  params.ScsiDisks.push_back({2048, 0, 0, "[LocalDS_0]", 3});
  params.SCSIControllers.push_back({ScsiControllerType::LSILogic, 0});
  // The file the OVF names for the disk, as the simulator keys its import.
  ns1__OvfFileItem item;
  item.deviceId = "/upload01/disk:0";
  item.path = "upload01-disk1.vmdk";
  item.create = true;
  ns1__VirtualMachineConfigSpec empty;
  auto base = std::shared_ptr<VixVMConfigSpec>(CreateVixVMConfigSpec(&empty, {&item}));

  auto controller = CreateUploadableVirtualMachineOnServer(
      provider, host->GetApiVersion(), {host->GetHostId(), placement.vmFolderId, placement.resourcePoolId, ""}, params,
      {}, base);
  ASSERT_NE(controller, nullptr);
  const std::string vmId = controller->GetVMId();
  ASSERT_FALSE(vmId.empty());

  // The lease lists one upload URL per file-backed device; the disk's is
  // found through the file item the import carried.
  const std::string diskUrl = controller->GetUploadUrl("disk1.vmdk");
  EXPECT_EQ(diskUrl.rfind("https://*/nfc/", 0), 0u) << diskUrl;
  EXPECT_NE(diskUrl.find(".vmdk"), std::string::npos) << diskUrl;
  EXPECT_EQ(controller->GetUploadUrl("no-such-file"), "");

  controller->Update(50);
  ManagedObjectReference machine("VirtualMachine", vmId);
  const auto* name = detail::ValueAs<xsd__string>(session->GetDynamicProperty(machine, "name"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->__item, "upload01");
  // Dropping the controller aborts the lease it still holds.
  controller.reset();
  const std::vector<std::string> calls = peer_.Calls();
  for (const char* method : {"ImportVApp", "HttpNfcLeaseProgress", "HttpNfcLeaseAbort"})
    EXPECT_NE(std::find(calls.begin(), calls.end(), method), calls.end()) << method;
}

}  // namespace
}  // namespace VsphereTest
