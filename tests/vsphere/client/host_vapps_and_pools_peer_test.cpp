// The host client's pools, vApps and OVF import on the simulator: a pool and
// a vApp created through a vCenter's host client and opened again by id, an
// ImportSpec made of a small descriptor, and a machine created from it.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/error_code.h"
#include "support/peer_fixture.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/vcsim_client_test.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Two processors, 256 MB, Windows Server 2016 and one disk on a SCSI controller.
std::string OvfPeerDescriptor(const std::string& extraItem = "") {
  // The extra item is pasted unescaped after the disk, inside the hardware section, so it must be
  // a complete Item element with an InstanceID other than 0 to 4, which are taken. The disk hangs
  // on the controller through Parent 3, and on its file through vmdisk1 and file1. The file size
  // of 1048576 bytes is separate from the disk's capacity of 1 times 2^30 bytes; the tests check
  // the former.
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<Envelope xmlns="http://schemas.dmtf.org/ovf/envelope/1" xmlns:ovf="http://schemas.dmtf.org/ovf/envelope/1"
    xmlns:rasd="http://schemas.dmtf.org/wbem/wscim/1/cim-schema/2/CIM_ResourceAllocationSettingData"
    xmlns:vssd="http://schemas.dmtf.org/wbem/wscim/1/cim-schema/2/CIM_VirtualSystemSettingData"
    xmlns:vmw="http://www.vmware.com/schema/ovf">
  <References><File ovf:id="file1" ovf:href="appliance-disk1.vmdk" ovf:size="1048576"/></References>
  <DiskSection><Info>Disks</Info>
    <Disk ovf:diskId="vmdisk1" ovf:fileRef="file1" ovf:capacity="1" ovf:capacityAllocationUnits="byte * 2^30"/>
  </DiskSection>
  <VirtualSystem ovf:id="appliance">
    <Info>A machine</Info><Name>appliance</Name>
    <OperatingSystemSection ovf:id="1" vmw:osType="windows9Server64Guest"><Info>OS</Info></OperatingSystemSection>
    <VirtualHardwareSection><Info>Hardware</Info>
      <System><vssd:ElementName>Family</vssd:ElementName><vssd:InstanceID>0</vssd:InstanceID>
        <vssd:VirtualSystemType>vmx-13</vssd:VirtualSystemType></System>
      <Item><rasd:ElementName>CPUs</rasd:ElementName><rasd:InstanceID>1</rasd:InstanceID>
        <rasd:ResourceType>3</rasd:ResourceType><rasd:VirtualQuantity>2</rasd:VirtualQuantity></Item>
      <Item><rasd:ElementName>Memory</rasd:ElementName><rasd:InstanceID>2</rasd:InstanceID>
        <rasd:ResourceType>4</rasd:ResourceType><rasd:VirtualQuantity>256</rasd:VirtualQuantity></Item>
      <Item><rasd:ElementName>SCSI 0</rasd:ElementName><rasd:InstanceID>3</rasd:InstanceID>
        <rasd:ResourceSubType>lsilogic</rasd:ResourceSubType><rasd:ResourceType>6</rasd:ResourceType></Item>
      <Item><rasd:ElementName>Disk 1</rasd:ElementName><rasd:HostResource>ovf:/disk/vmdisk1</rasd:HostResource>
        <rasd:InstanceID>4</rasd:InstanceID><rasd:Parent>3</rasd:Parent><rasd:ResourceType>17</rasd:ResourceType></Item>
)" + extraItem + R"(
    </VirtualHardwareSection>
  </VirtualSystem>
</Envelope>)";
}

// Tests that work through a vCenter share the helper below; the ESX tests get their client from
// GetEsxHost instead.
class HostVAppsAndPoolsPeerTest : public VcsimClientTest {
 protected:
  // The vCenter's first host, and its client.
  std::unique_ptr<VixClient> FirstHostClient(HostResource& host) {
    auto center = Connect()->GetVirtualCenter();
    std::vector<HostResource> hosts;
    center->EnumHostResources(hosts);
    // An ASSERT macro needs a function returning void, so an empty model is reported by throwing,
    // which GoogleTest turns into a failure of the calling test. It also keeps front() from being
    // called on an empty vector.
    if (hosts.empty()) throw std::runtime_error("the model has no hosts");
    // The whole record is handed back because callers need its pool and folder ids as expected
    // values.
    host = hosts.front();
    return center->GetHostClient(host.hostId);
  }
};

TEST_F(HostVAppsAndPoolsPeerTest, APoolAndAVAppAreCreatedAndOpenedAgainById) {
  ORVA_REQUIRE_PEER(Start(true));
  HostResource host;
  const auto client = FirstHostClient(host);

  ResourcePoolConfig pool;
  // The first number of each is the reservation, 250 for the processor and 512 for memory. They
  // differ so that swapping the two resources would show when they are read back.
  pool.cpu = {250, true, 2000, SharesLevel::Normal, 0};
  pool.memory = {512, true, -1, SharesLevel::Normal, 0};
  // The object returned by the creation is dropped at once and its id kept, so the checks that
  // follow depend on what the server stored, read through a newly opened pool.
  const std::string poolId = client->CreateResourcePool(L"client-pool", host.resourcePoolId, pool)->GetId();
  const auto openedPool = client->GetResourcePool(poolId);
  EXPECT_EQ(openedPool->GetName(), L"client-pool");
  EXPECT_EQ(openedPool->GetParentPoolId(), host.resourcePoolId);
  ResourcePoolConfig read;
  openedPool->GetConfig(read);
  EXPECT_EQ(read.cpu.reservation, 250);
  EXPECT_EQ(read.memory.reservation, 512);

  // Without a folder or pool the vApp goes where the host's machines go.
  VAppConfig app;
  app.resources = pool;
  const std::string appId = client->CreateVApp(L"client-vapp", "", "", app)->GetId();
  const auto openedApp = client->GetVApp(appId);
  EXPECT_EQ(openedApp->GetId(), appId);
  EXPECT_EQ(openedApp->GetParentFolderId(), host.vmFolderId);

  // The same name with the same defaults lands in the same place as the first vApp, which is what
  // makes it a duplicate.
  EXPECT_EQ(TestSupport::CodeOf([&] { client->CreateVApp(L"client-vapp", "", "", app); }), kDuplicateNameErrorCode);
  // The id is valid but belongs to an object of another kind, so the error must say that, not
  // merely that nothing was found.
  EXPECT_EQ(TestSupport::CodeOf([&] { client->GetVApp(poolId); }), kNotVAppErrorCode) << "a pool is not a vApp";
}

TEST_F(HostVAppsAndPoolsPeerTest, ADescriptorBecomesATemplateThatCreatesItsMachine) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  const auto host = connection->GetEsxHost();
  // CreateImportSpec is called through the implementation class. The pointer does not own the
  // client, so host has to stay alive while it is used.
  auto* client = dynamic_cast<VixClientImpl*>(host.get());
  ASSERT_NE(client, nullptr);
  std::vector<std::string> storages;
  host->EnumStorages(storages);
  ASSERT_FALSE(storages.empty());

  // StorageName and DatastoreId must describe the same storage, so both are taken from the first
  // one listed.
  VMPlacement placement;
  placement.FolderId = "ha-folder-vm";
  placement.HostId = host->GetHostId();
  placement.ResourcePoolId = "ha-root-pool";
  placement.StorageName = host->GetStorageById(storages.front())->GetName();
  placement.DatastoreId = storages.front();

  // This import is held separately from the template made below, so that its file items can be
  // examined and looked up again later.
  const auto imported = client->CreateImportSpec(OvfPeerDescriptor(), placement.DatastoreId, placement.ResourcePoolId);
  const ns1__OvfFileItem* item = imported->FindFileItem("appliance-disk1.vmdk");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->size, nullptr);
  // The expected value is the file's ovf:size, not the disk's capacity.
  EXPECT_EQ(*item->size, 1048576);

  const auto machine = host->CreateVirtualMachineTemplateFromOvf(OvfPeerDescriptor(), placement);
  EXPECT_EQ(machine->GetMemoryMB(), 256u);
  EXPECT_EQ(machine->GetProcessorsCount(), 2u);
  // The expected id goes through the same conversion as the descriptor's osType, so the test does
  // not fix the numeric or enumerated value itself.
  EXPECT_EQ(machine->GetGuestOsId(), FromNativeGuestOsId("windows9Server64Guest"));
  EXPECT_EQ(machine->GetResourcePoolId(), "ha-root-pool");
  // The name differs from the descriptor's "appliance", so finding it on the created machine
  // proves that changes to the template reach the creation.
  machine->SetName(L"ovf-peer");

  // Other operations of the client come between the import and the
  // creation: the template's configuration must outlive their replies.
  std::vector<VirtualMachine> before;
  host->EnumVirtualMachines(before);
  // Comparing addresses, not just contents, shows that the item was neither freed nor rebuilt
  // while other replies arrived. The size is then read through the old pointer.
  EXPECT_EQ(imported->FindFileItem("appliance-disk1.vmdk"), item);
  EXPECT_EQ(*item->size, 1048576);
  const std::string id = machine->CreateVirtualMachine();
  ASSERT_FALSE(id.empty());
  // The machine is opened by its new id, so these values come from the host and not from the
  // template object.
  const auto created = host->GetVirtualMachine(id);
  EXPECT_EQ(created->GetName(), L"ovf-peer");
  EXPECT_EQ(created->GetMemoryMB(), 256u);
  EXPECT_EQ(created->GetProcessorsCount(), 2u);
}

TEST_F(HostVAppsAndPoolsPeerTest, ADescriptorTheHostCannotImportIsRefused) {
  ORVA_REQUIRE_PEER(Start(false));
  auto connection = Connect();
  const auto host = connection->GetEsxHost();
  std::vector<std::string> storages;
  host->EnumStorages(storages);
  ASSERT_FALSE(storages.empty());
  // Folder, host and storage name stay unset; the last call of this test shows that pool and
  // datastore are enough to make a template.
  VMPlacement placement;
  placement.ResourcePoolId = "ha-root-pool";
  placement.DatastoreId = storages.front();

  // InstanceID 9 is free in the descriptor, so the item is refused for its resource type and not
  // for a clashing id. The rasd prefix is bound by the surrounding Envelope.
  const std::string unsupportedItem =
      "<Item><rasd:ElementName>Sound</rasd:ElementName><rasd:InstanceID>9</rasd:InstanceID>"
      "<rasd:ResourceType>35</rasd:ResourceType></Item>";
  // One descriptor cannot be parsed at all, the other is well formed but asks for an unsupported
  // device. Both must lead to the same error code.
  const struct {
    const char* name;
    std::string descriptor;
  } cases[] = {
      {"not XML", "<Envelope"},
      {"a device the host does not support", OvfPeerDescriptor(unsupportedItem)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The error is captured whole because the code and the cause are both checked.
    const Common::Error error =
        TestSupport::ErrorOf([&] { host->CreateVirtualMachineTemplateFromOvf(c.descriptor, placement); });
    EXPECT_EQ(error.GetCode(), kOvfValidationErrorCode);
    EXPECT_TRUE(error.GetCause().IsSet()) << "the host's reason is kept";
  }
  // The refusals left the client's session logged in.
  EXPECT_NE(host->CreateVirtualMachineTemplateFromOvf(OvfPeerDescriptor(), placement), nullptr);
}

}  // namespace
}  // namespace VsphereTest
