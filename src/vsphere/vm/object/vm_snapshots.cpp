#include "vsphere/vm/object/vix_virtual_machine_impl.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vm/object/vm_config_reader.h"
#include "vsphere/vm/snapshots/snapshot_operations.h"

// The object's snapshot slots: thin calls into the snapshot operations, so
// nothing about snapshots is kept and the description stays as it was.

namespace VirtualWareRaw {

std::string VixVirtualMachineImpl::CreateSnapshot(const std::wstring& name, const std::wstring& description,
                                                  bool quiesce) {
  return CreateVMSnapshot(OperationTarget(), name, description, quiesce);
}

void VixVirtualMachineImpl::RemoveSnapshot(const std::string& snapshotId) {
  RemoveVMSnapshot(OperationTarget(), snapshotId);
}

void VixVirtualMachineImpl::RevertCurrentSnapshot() { RevertVMToCurrentSnapshot(OperationTarget()); }

void VixVirtualMachineImpl::RevertToSnapshot(const std::string& snapshotId) {
  RevertVMToSnapshot(OperationTarget(), snapshotId);
}

std::list<std::string> VixVirtualMachineImpl::GetAllSnapshotIDs() { return ReadSnapshotIds(Session(), Id()); }

std::optional<std::string> VixVirtualMachineImpl::GetCurrentSnapshot() { return ReadCurrentSnapshotId(Session(), Id()); }

// The configuration first: an id the host does not know fails there.
std::unique_ptr<VixSnapshot> VixVirtualMachineImpl::GetSnapshot(const std::string& snapshotId) {
  VirtualMachine record;
  record.id = Id();
  DeviceCollections devices;
  // The snapshot's disks answer for the snapshot's state.
  const auto areas = std::make_shared<VixDiskAreas>(Id(), snapshotId, &Session(), leaseKeeperProvider_);
  ReadVirtualMachineConfig(Session(), version_, Ref::Snapshot(snapshotId), record,
                           &devices, areas);
  const SnapshotDescription description = ReadSnapshotDescription(Session(), Id(), snapshotId);
  GiveDisksTheirControllers(devices);
  return CreateVixSnapshot(description, record,
                           std::make_unique<ObjectsArrayIterator<VixDisk, VixDiskImpl>>(std::move(devices.disks)));
}

std::vector<std::unique_ptr<VixSnapshot>> VixVirtualMachineImpl::GetSnapshotPathFromCurrent() {
  return CollectSnapshotPathFromCurrent(Session(), Id(),
                                        [this](const std::string& id) { return GetSnapshot(id); });
}

}  // namespace VirtualWareRaw
