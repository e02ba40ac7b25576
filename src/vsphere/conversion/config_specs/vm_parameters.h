#pragma once

// Everything that describes a virtual machine to be created: what a template
// records, and what the configuration spec of the creation is built from.
// Each device list holds the records of new devices in the order they were
// added; an Index counts the records of its kind before it (network adapters
// count both adapter lists).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "vsphere/conversion/device_specs/vix_add_device_spec.h"
#include "vsphere/vocabulary/guest_os_types.h"
#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

struct CustomAttribute {
  std::int32_t Key = 0;
  std::wstring Value;
};

// Extra configuration options, ordered by key code unit by code unit.
using ExtraConfiguration = std::map<std::wstring, std::wstring>;

struct BootableDiskPlace {
  ControllerType BusType = ControllerType::Unknown;  // Unknown: none chosen
  std::int32_t ControllerNumber = 0;
  std::int32_t UnitNumber = 0;
};

struct VMParameters {
  std::string HostId;
  std::string StorageName;
  std::wstring Name;
  std::wstring Annotation;
  std::vector<CustomAttribute> CustomAttributes;
  std::vector<std::string> Tags;
  GuestOsType GuestOsId = static_cast<GuestOsType>(0);
  std::uint64_t MemoryMB = 256;
  std::uint32_t Processors = 1;
  std::uint32_t ProcessorCores = 1;
  std::string HardwareVersion;
  bool ChangeBlockTracking = false;
  // 0 BIOS, 1 EFI.
  std::int32_t FirmwareType = 0;
  bool EfiSecureBoot = false;
  BootableDiskPlace BootableDisk;
  std::vector<VixAddDeviceSpec::VideoCard> VideoCards;
  std::vector<VixAddDeviceSpec::HDD> ScsiDisks;
  std::vector<VixAddDeviceSpec::HDD> IdeDisks;
  std::vector<VixAddDeviceSpec::HDD> SataDisks;
  std::vector<VixAddDeviceSpec::HDD> NvmeDisks;
  std::vector<VixAddDeviceSpec::NIC> NetAdapters;
  std::vector<VixAddDeviceSpec::DvsNIC> DvsNetAdapters;
  std::vector<VixAddDeviceSpec::CDD> CDRoms;
  std::vector<VixAddDeviceSpec::FDD> Floppies;
  std::vector<VixAddDeviceSpec::SCI> SerialPorts;
  std::vector<VixAddDeviceSpec::LPT> ParallelPorts;
  std::vector<VixAddDeviceSpec::USB> UsbControllers;
  // At most one per bus number.
  std::vector<VixAddDeviceSpec::SCSIController> SCSIControllers;
  std::vector<std::int32_t> SATAControllers;
  std::vector<std::int32_t> NVMEControllers;
  std::vector<VixAddDeviceSpec::AttachedHDD> IdeAttachedDisks;
  std::vector<VixAddDeviceSpec::AttachedHDD> ScsiAttachedDisks;
};

}  // namespace VirtualWareRaw
