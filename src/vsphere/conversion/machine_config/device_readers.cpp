/*
 * Copies the generated SOAP device objects into plain records, with one Read function for each
 * kind of device. Optional SOAP fields arrive as pointers, and where one is null the record keeps
 * its default value. Where a device has a backing, its class decides the backing type and which
 * field supplies the name. The readers keep no state and copy what they need, and they are called
 * through the type tables of device_list and device_collections.
 */
#include "vsphere/conversion/machine_config/device_readers.h"

#include "core/error/safe_assert.h"
#include "soapH.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/records/device_types.h"

namespace VirtualWareRaw {
namespace {

// Each of the nine controller types in the callers' tables has a case here, so a type newly added
// there needs one too or it falls to Unknown. The general VirtualSCSIController counts as
// LSILogic, and AHCI controllers count as SATA.
ScsiControllerType ControllerModelOf(const ns1__VirtualController& controller) {
  switch (controller.soap_type()) {
    case SOAP_TYPE_ns1__VirtualLsiLogicController:
    case SOAP_TYPE_ns1__VirtualSCSIController:
      return ScsiControllerType::LSILogic;
    case SOAP_TYPE_ns1__VirtualLsiLogicSASController:
      return ScsiControllerType::LSILogicSAS;
    case SOAP_TYPE_ns1__VirtualBusLogicController:
      return ScsiControllerType::BusLogic;
    case SOAP_TYPE_ns1__ParaVirtualSCSIController:
      return ScsiControllerType::Paravirtual;
    case SOAP_TYPE_ns1__VirtualIDEController:
      return ScsiControllerType::IDE;
    case SOAP_TYPE_ns1__VirtualAHCIController:
    case SOAP_TYPE_ns1__VirtualSATAController:
      return ScsiControllerType::SATA;
    case SOAP_TYPE_ns1__VirtualNVMEController:
      return ScsiControllerType::NVME;
    default:
      SAFE_ASSERT(false && "Unknown type of disk controller");
      return ScsiControllerType::Unknown;
  }
}

NetworkAdapterType AdapterModelOf(const ns1__VirtualEthernetCard& card) {
  switch (card.soap_type()) {
    case SOAP_TYPE_ns1__VirtualE1000:
      return NetworkAdapterType::E1000;
    case SOAP_TYPE_ns1__VirtualVmxnet:
      return NetworkAdapterType::VMXNet;
    case SOAP_TYPE_ns1__VirtualVmxnet2:
      return NetworkAdapterType::VMXNet2;
    case SOAP_TYPE_ns1__VirtualVmxnet3:
      return NetworkAdapterType::VMXNet3;
    case SOAP_TYPE_ns1__VirtualE1000e:
      return NetworkAdapterType::E1000E;
    case SOAP_TYPE_ns1__VirtualVmxnet3Vrdma:
      return NetworkAdapterType::VRDMA;
    // VirtualPCNet32 has no case of its own and is meant to land here. An adapter type added to
    // the tables without a case would be reported as PCNet32 as well.
    default:
      return NetworkAdapterType::PCNet32;
  }
}

// A pipe's kind by its end and whether it may lose received data; a
// missing loss setting counts as false.
std::int32_t SerialPipeKind(const ns1__VirtualSerialPortPipeBackingInfo& pipe) {
  const bool noRxLoss = pipe.noRxLoss != nullptr && *pipe.noRxLoss;
  // A pipe with endpoint "server" and no loss setting gives SerialBackingPipeServer; with the
  // setting true it gives the NoRxLoss form. Any other endpoint text gives SerialBackingUnknown.
  if (pipe.endpoint == "server") return noRxLoss ? SerialBackingPipeServerNoRxLoss : SerialBackingPipeServer;
  if (pipe.endpoint == "client") return noRxLoss ? SerialBackingPipeClientNoRxLoss : SerialBackingPipeClient;
  return SerialBackingUnknown;
}

// The backing's own file, whatever its kind: a raw disk's is its
// descriptor; empty only for a disk without any file.
std::string OwnFileOf(const ns1__VirtualDeviceBackingInfo* backing) {
  // Flat, sparse and raw mapping backings all derive from the file backing, so one test covers
  // them. A raw disk backing derives from the device backing and keeps its file under another
  // name, hence the second test.
  if (const auto* file = detail::ValueAs<ns1__VirtualDeviceFileBackingInfo>(backing)) return file->fileName;
  if (const auto* raw = detail::ValueAs<ns1__VirtualDiskRawDiskVer2BackingInfo>(backing))
    return raw->descriptorFileName;
  return {};
}

// The parents' files after the own one, nearest first.
template <class Backing>
void AppendParents(const Backing& backing, std::vector<std::string>& chain) {
  // The caller has already stored the disk's own file. For a disk "vm-000002.vmdk" on
  // "vm-000001.vmdk" on "vm.vmdk" this appends the last two in that order, so the base disk comes
  // last.
  for (const Backing* link = backing.parent; link != nullptr; link = link->parent) chain.push_back(link->fileName);
}

// 3 thin, 2 thick eagerly zeroed, 1 thick; 0 when the backing does not say.
std::int32_t ProvisioningOf(const ns1__VirtualDiskFlatVer2BackingInfo& backing) {
  // The eager flag matters only for a thick disk: thin true gives 3 whatever it says, while thin
  // false gives 2 with the flag true and 1 with it false or missing.
  if (backing.thinProvisioned == nullptr) return 0;
  if (*backing.thinProvisioned) return 3;
  return backing.eagerlyScrub != nullptr && *backing.eagerlyScrub ? 2 : 1;
}

}  // namespace

DiskControllerRecord ReadDiskController(const ns1__VirtualController& controller) {
  return {controller.key, ControllerModelOf(controller), controller.busNumber};
}

NetAdapterRecord ReadNetAdapter(const ns1__VirtualEthernetCard& card) {
  NetAdapterRecord record;
  record.key = card.key;
  record.type = AdapterModelOf(card);
  SAFE_ASSERT(IsVirtualEthernetCard(&card));
  if (card.deviceInfo != nullptr) record.label = card.deviceInfo->label;
  // Generated and assigned addresses change with the machine: not reported.
  if (card.addressType != nullptr && card.macAddress != nullptr && *card.addressType == "manual") {
    record.macAddress = *card.macAddress;
  }
  // A dynamic_cast of a null pointer gives null, so a card without backing passes both tests and
  // keeps its network fields at their defaults. A standard network is known by name, a distributed
  // switch by uuid and port group key; one record never gets both. The name is widened only, and
  // its percent escapes stay.
  if (const auto* network = dynamic_cast<const ns1__VirtualEthernetCardNetworkBackingInfo*>(card.backing)) {
    record.networkName = Utf8ToWide(network->deviceName);
  } else if (const auto* dvs =
                 dynamic_cast<const ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo*>(card.backing)) {
    if (dvs->port != nullptr) {
      record.switchUuid = dvs->port->switchUuid;
      if (dvs->port->portgroupKey != nullptr) record.portgroupKey = *dvs->port->portgroupKey;
    }
  }
  // The connection settings are optional as a whole, so the pointer has to be tested before the
  // flag inside is read.
  if (card.connectable != nullptr) record.startConnected = card.connectable->startConnected;
  return record;
}

SerialPortRecord ReadSerialPort(const ns1__VirtualSerialPort& port) {
  SerialPortRecord record;
  record.key = port.key;
  record.yieldOnPoll = port.yieldOnPoll;
  SAFE_ASSERT(port.soap_type() == SOAP_TYPE_ns1__VirtualSerialPort);
  // File, pipe and device backings keep their names in different fields, and each branch brings
  // its own into backingName. A pipe needs SerialPipeKind as well, because its type depends on the
  // end and on the loss setting.
  const ns1__VirtualDeviceBackingInfo* backing = port.backing;
  if (const auto* file = dynamic_cast<const ns1__VirtualSerialPortFileBackingInfo*>(backing)) {
    record.backingType = SerialBackingFile;
    record.backingName = file->fileName;
  } else if (const auto* pipe = dynamic_cast<const ns1__VirtualSerialPortPipeBackingInfo*>(backing)) {
    record.backingType = SerialPipeKind(*pipe);
    record.backingName = pipe->pipeName;
  } else if (const auto* device = dynamic_cast<const ns1__VirtualSerialPortDeviceBackingInfo*>(backing)) {
    record.backingType = SerialBackingDevice;
    record.backingName = device->deviceName;
  } else {
    SAFE_ASSERT(false && "Unknown floppy backing!");
  }
  return record;
}

ParallelPortRecord ReadParallelPort(const ns1__VirtualParallelPort& port) {
  ParallelPortRecord record;
  record.key = port.key;
  SAFE_ASSERT(port.soap_type() == SOAP_TYPE_ns1__VirtualParallelPort);
  // Only file and device backings are told apart; with another backing, or none, the type and name
  // keep their defaults and the port is still reported with its key.
  if (const auto* file = dynamic_cast<const ns1__VirtualParallelPortFileBackingInfo*>(port.backing)) {
    record.backingType = ParallelBackingFile;
    record.backingName = file->fileName;
  } else if (const auto* device = dynamic_cast<const ns1__VirtualParallelPortDeviceBackingInfo*>(port.backing)) {
    record.backingType = ParallelBackingDevice;
    record.backingName = device->deviceName;
  }
  return record;
}

CDRomRecord ReadCDRom(const ns1__VirtualCdrom& drive) {
  CDRomRecord record;
  record.key = drive.key;
  SAFE_ASSERT(drive.soap_type() == SOAP_TYPE_ns1__VirtualCdrom);
  // None of the four backing classes derives from another, so the order of the tests does not
  // decide the result. A class added later that is a base of one of them would have to be tested
  // after it.
  const ns1__VirtualDeviceBackingInfo* backing = drive.backing;
  if (const auto* iso = dynamic_cast<const ns1__VirtualCdromIsoBackingInfo*>(backing)) {
    record.backingType = CDRomBackingIso;
    record.backingName = iso->fileName;
  } else if (const auto* passthrough = dynamic_cast<const ns1__VirtualCdromRemotePassthroughBackingInfo*>(backing)) {
    // Exclusive and shared passthrough use one SOAP class, and only this flag separates the two
    // backing types.
    record.backingType =
        passthrough->exclusive ? CDRomBackingRemotePassthroughExclusive : CDRomBackingRemotePassthrough;
    record.backingName = passthrough->deviceName;
  } else if (const auto* remoteAtapi = dynamic_cast<const ns1__VirtualCdromRemoteAtapiBackingInfo*>(backing)) {
    record.backingType = CDRomBackingRemoteAtapi;
    record.backingName = remoteAtapi->deviceName;
  } else if (const auto* atapi = dynamic_cast<const ns1__VirtualCdromAtapiBackingInfo*>(backing)) {
    record.backingType = CDRomBackingAtapi;
    record.backingName = atapi->deviceName;
  } else {
    SAFE_ASSERT(false && "Unknown backing fo CDROM!!");
  }
  // The assertion also serves as the condition, so a missing number is reported and not
  // dereferenced, and the field keeps its default. The controller key below is handled in the same
  // way.
  if (SAFE_ASSERT(drive.unitNumber)) record.unitNumber = *drive.unitNumber;
  if (SAFE_ASSERT(drive.controllerKey)) record.controllerKey = *drive.controllerKey;
  return record;
}

FloppyRecord ReadFloppy(const ns1__VirtualFloppy& drive) {
  FloppyRecord record;
  record.key = drive.key;
  SAFE_ASSERT(drive.soap_type() == SOAP_TYPE_ns1__VirtualFloppy);
  // Device and remote device backings give the name of the device, an image backing its file name.
  // Which of them backingName holds can only be told from backingType.
  const ns1__VirtualDeviceBackingInfo* backing = drive.backing;
  if (const auto* device = dynamic_cast<const ns1__VirtualFloppyDeviceBackingInfo*>(backing)) {
    record.backingType = FloppyBackingDevice;
    record.backingName = device->deviceName;
  } else if (const auto* image = dynamic_cast<const ns1__VirtualFloppyImageBackingInfo*>(backing)) {
    record.backingType = FloppyBackingImage;
    record.backingName = image->fileName;
  } else if (const auto* remote = dynamic_cast<const ns1__VirtualFloppyRemoteDeviceBackingInfo*>(backing)) {
    record.backingType = FloppyBackingRemoteDevice;
    record.backingName = remote->deviceName;
  } else {
    SAFE_ASSERT(false && "Unsupported target backing for floppy.");
  }
  return record;
}

UsbControllerRecord ReadUsbController(const ns1__VirtualController& controller) {
  UsbControllerRecord record;
  record.key = controller.key;
  if (controller.soap_type() == SOAP_TYPE_ns1__VirtualUSBController) {
    record.type = UsbControllerEhci;
    // The cast is valid because the SOAP type has just been compared. It is needed since
    // ehciEnabled belongs to this class and not to the base the function receives.
    const auto& usb = static_cast<const ns1__VirtualUSBController&>(controller);
    if (usb.ehciEnabled == nullptr || !*usb.ehciEnabled) SAFE_ASSERT(false && "Unsupported usb 1.0 controller");
  } else if (controller.soap_type() == SOAP_TYPE_ns1__VirtualUSBXHCIController) {
    record.type = UsbControllerXhci;
  } else {
    SAFE_ASSERT(false && "Unknown device");
  }
  return record;
}

VideoCardRecord ReadVideoCard(const ns1__VirtualMachineVideoCard& card) {
  VideoCardRecord record;
  record.key = card.key;
  SAFE_ASSERT(card.soap_type() == SOAP_TYPE_ns1__VirtualMachineVideoCard);
  // Both settings are optional and independent, so a card may report one and leave the other at
  // its default. The memory size stays in KB, as the server gives it.
  if (card.numDisplays != nullptr) record.numDisplays = *card.numDisplays;
  if (card.videoRamSizeInKB != nullptr) record.videoRamKB = *card.videoRamSizeInKB;
  return record;
}

StorageIOAllocationRecord ReadStorageIOAllocation(const ns1__StorageIOAllocationInfo& info) {
  StorageIOAllocationRecord record;
  // A limit of -1, which the API uses for unlimited, is copied like any other number; only a
  // missing limit leaves the field at its default.
  if (info.limit != nullptr) record.limit = *info.limit;
  // The share count and its level are stored together, so a record has either both or neither.
  if (info.shares != nullptr)
    record.shares = StorageIOShares{info.shares->shares, FromNativeSharesLevel(info.shares->level)};
  return record;
}

DiskRecord ReadDisk(const ns1__VirtualDisk& disk) {
  DiskRecord record;
  record.key = disk.key;
  record.capacityKB = disk.capacityInKB;
  SAFE_ASSERT(disk.controllerKey && disk.unitNumber);
  // The two pointers are tested one by one, so a disk that lacks only the unit number still keeps
  // its controller key and can be matched to its controller.
  if (disk.controllerKey != nullptr) record.controllerKey = *disk.controllerKey;
  if (disk.unitNumber != nullptr) record.unitNumber = *disk.unitNumber;
  if (disk.storageIOAllocation != nullptr) record.storageIO = ReadStorageIOAllocation(*disk.storageIOAllocation);

  std::vector<std::string>& chain = record.fileChain;
  // Pushed before the backing is examined, so fileChain is never empty and its first entry is the
  // disk's own file, even for a backing that no branch below knows. That entry is an empty string
  // when OwnFileOf finds no file.
  chain.push_back(OwnFileOf(disk.backing));
  // Each branch needs the exact backing class because the parent link is typed with that class,
  // and AppendParents follows it. This is the only branch that fills in provisioning.
  if (const auto* flat2 = detail::ValueAs<ns1__VirtualDiskFlatVer2BackingInfo>(disk.backing)) {
    AppendParents(*flat2, chain);
    record.diskMode = ParseDiskMode(flat2->diskMode);
    if (flat2->uuid != nullptr) record.uuid = *flat2->uuid;
    record.provisioning = ProvisioningOf(*flat2);
  } else if (const auto* mapping = detail::ValueAs<ns1__VirtualDiskRawDiskMappingVer1BackingInfo>(disk.backing)) {
    AppendParents(*mapping, chain);
    // The disk mode is optional for a raw mapping, unlike in the other branches, where it is a
    // plain string and is parsed without a test.
    if (mapping->diskMode != nullptr) record.diskMode = ParseDiskMode(*mapping->diskMode);
    if (mapping->uuid != nullptr) record.uuid = *mapping->uuid;
    record.rawDiskMapping = true;
  } else if (const auto* sparse2 = detail::ValueAs<ns1__VirtualDiskSparseVer2BackingInfo>(disk.backing)) {
    AppendParents(*sparse2, chain);
    record.diskMode = ParseDiskMode(sparse2->diskMode);
    if (sparse2->uuid != nullptr) record.uuid = *sparse2->uuid;
  } else if (const auto* seSparse = detail::ValueAs<ns1__VirtualDiskSeSparseBackingInfo>(disk.backing)) {
    AppendParents(*seSparse, chain);
    record.diskMode = ParseDiskMode(seSparse->diskMode);
    if (seSparse->uuid != nullptr) record.uuid = *seSparse->uuid;
  } else if (const auto* flat1 = detail::ValueAs<ns1__VirtualDiskFlatVer1BackingInfo>(disk.backing)) {
    AppendParents(*flat1, chain);
    record.diskMode = ParseDiskMode(flat1->diskMode);
  } else if (const auto* sparse1 = detail::ValueAs<ns1__VirtualDiskSparseVer1BackingInfo>(disk.backing)) {
    AppendParents(*sparse1, chain);
    record.diskMode = ParseDiskMode(sparse1->diskMode);
  } else {
    // A raw disk backing ends here too: its descriptor is already in fileChain, but disk mode,
    // uuid and parents are not read. Callers should test this flag before they rely on those
    // fields.
    record.unknownBacking = true;
  }
  return record;
}

}  // namespace VirtualWareRaw
