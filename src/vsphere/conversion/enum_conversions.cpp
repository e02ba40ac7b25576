/*
 * Maps values between the vim25 enumerations or texts and the layer's own kinds, in free functions
 * that keep no state. Most compare against the known values and end in a fixed fallback, so
 * several inputs can share one result and a round trip need not restore the original. The
 * connection state is instead carried over by number, and the disk provisioning type throws when
 * it has no match. Maintenance mode texts are first turned into vim25 enumerators, so both forms
 * share one mapping.
 */
#include "vsphere/conversion/enum_conversions.h"

#include <string>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {

// The switch has no default on purpose of the flow: a number outside the three enumerators drops
// out of it and reaches the Unknown return.
VMPowerState FromNativePowerState(ns1__VirtualMachinePowerState value) {
  switch (value) {
    case ns1__VirtualMachinePowerState__poweredOff:
      return VMPowerState::Stopped;
    case ns1__VirtualMachinePowerState__poweredOn:
      return VMPowerState::Running;
    case ns1__VirtualMachinePowerState__suspended:
      return VMPowerState::Suspended;
  }
  return VMPowerState::Unknown;
}

VMConnectionState FromNativeVmConnectionState(ns1__VirtualMachineConnectionState value) {
  // The cast relies on both enumerations giving the same numbers 0 to 3 to the same states, so
  // reordering either one would silently change meanings. A 3 is cast as it is, while 4 or -1
  // becomes Invalid.
  const auto number = static_cast<std::int32_t>(value);
  if (number >= 0 && number <= 3) return static_cast<VMConnectionState>(number);
  return VMConnectionState::Invalid;
}

HostConnectionState FromNativeHostConnectionState(ns1__HostSystemConnectionState value) {
  if (value == ns1__HostSystemConnectionState__connected) return HostConnectionState::Connected;
  if (value == ns1__HostSystemConnectionState__notResponding) return HostConnectionState::NotResponding;
  // Disconnected covers both the real disconnected state and any value not recognised, so callers
  // cannot tell them apart.
  return HostConnectionState::Disconnected;
}

// Only efi is tested, so an unrecognised firmware value is treated as Bios.
VMFirmwareType FromNativeFirmwareType(ns1__GuestOsDescriptorFirmwareType value) {
  return value == ns1__GuestOsDescriptorFirmwareType__efi ? VMFirmwareType::Efi : VMFirmwareType::Bios;
}

ns1__GuestOsDescriptorFirmwareType ToNativeFirmwareType(VMFirmwareType value) {
  return value == VMFirmwareType::Efi ? ns1__GuestOsDescriptorFirmwareType__efi
                                      : ns1__GuestOsDescriptorFirmwareType__bios;
}

FaultToleranceType FromNativeFaultToleranceType(ns1__VirtualMachineFaultToleranceType value) {
  if (value == ns1__VirtualMachineFaultToleranceType__recordReplay) return FaultToleranceType::RecordReplay;
  if (value == ns1__VirtualMachineFaultToleranceType__checkpointing) return FaultToleranceType::Checkpointing;
  return FaultToleranceType::Unset;
}

// No fallback is used here, since a guessed type would provision the disk differently from what
// was asked.
ns1__VirtualDiskType ToNative(DiskProvisioningType value) {
  switch (value) {
    case DiskProvisioningType::DiskDynamic:
      return ns1__VirtualDiskType__thin;
    case DiskProvisioningType::DiskFixed:
      return ns1__VirtualDiskType__thick;
    case DiskProvisioningType::DiskFixedEagerZeroed:
      return ns1__VirtualDiskType__eagerZeroedThick;
    default:
      // Leaves the switch for the throw below, so no path runs off the end without a value.
      break;
  }
  // The message shows the number of the value, not a name: an unlisted value numbered 42 reads as
  // disk type '42'.
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereDiskTypeNotSupported)),
                                           std::to_wstring(static_cast<std::int32_t>(value)));
  throw Common::Error(COMMON_ERROR_LOCATION, kDiskTypeErrorCode, text.c_str());
}

ns1__VirtualDiskAdapterType ToNativeAdapterType(bool scsi) {
  return scsi ? ns1__VirtualDiskAdapterType__lsiLogic : ns1__VirtualDiskAdapterType__ide;
}

SharesLevel FromNativeSharesLevel(ns1__SharesLevel value) {
  if (value == ns1__SharesLevel__low) return SharesLevel::Low;
  if (value == ns1__SharesLevel__high) return SharesLevel::High;
  if (value == ns1__SharesLevel__custom) return SharesLevel::Custom;
  return SharesLevel::Normal;
}

// Normal has no test of its own and shares the last return with unlisted values.
ns1__SharesLevel ToNativeSharesLevel(SharesLevel value) {
  if (value == SharesLevel::Low) return ns1__SharesLevel__low;
  if (value == SharesLevel::High) return ns1__SharesLevel__high;
  if (value == SharesLevel::Custom) return ns1__SharesLevel__custom;
  return ns1__SharesLevel__normal;
}

DatastoreMaintenanceMode FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState value) {
  if (value == ns1__DatastoreSummaryMaintenanceModeState__enteringMaintenance) {
    return DatastoreMaintenanceMode::EnteringMaintenance;
  }
  if (value == ns1__DatastoreSummaryMaintenanceModeState__inMaintenance) return DatastoreMaintenanceMode::InMaintenance;
  return DatastoreMaintenanceMode::Normal;
}

// An unlisted priority ends as disabled, so a new HaRestartPriority value needs its own line here
// or restart is turned off for it.
ns1__DasVmPriority ToNativeDasVmPriority(HaRestartPriority value) {
  if (value == HaRestartPriority::Low) return ns1__DasVmPriority__low;
  if (value == HaRestartPriority::Medium) return ns1__DasVmPriority__medium;
  if (value == HaRestartPriority::High) return ns1__DasVmPriority__high;
  return ns1__DasVmPriority__disabled;
}

// Falls back to manual, the level at which DRS only recommends moves and does not carry them out.
ns1__DrsBehavior ToNativeDrsBehavior(DrsAutomationLevel value) {
  if (value == DrsAutomationLevel::PartiallyAutomated) return ns1__DrsBehavior__partiallyAutomated;
  if (value == DrsAutomationLevel::FullyAutomated) return ns1__DrsBehavior__fullyAutomated;
  return ns1__DrsBehavior__manual;
}

// Scans a small fixed table and returns the type of the first equal text. Several texts share a
// type: VFFS counts as Vmfs, and NFS, NFS41, NAS and CIFS all count as Nas. No text appears twice,
// so the order of entries does not affect the result.
DatastoreType ParseDatastoreType(std::string_view text) {
  struct TypeText {
    std::string_view text;
    DatastoreType type;
  };
  static constexpr TypeText kTypes[] = {
      {"VMFS", DatastoreType::Vmfs}, {"VFFS", DatastoreType::Vmfs},   {"NFS", DatastoreType::Nas},
      {"NFS41", DatastoreType::Nas}, {"NAS", DatastoreType::Nas},     {"CIFS", DatastoreType::Nas},
      {"local", DatastoreType::Local}, {"vsan", DatastoreType::Vsan}, {"vsanD", DatastoreType::Vsan},
      {"VVOL", DatastoreType::Vvol}, {"PMEM", DatastoreType::Pmem},   {"OTHER", DatastoreType::Other},
  };
  for (const TypeText& entry : kTypes) {
    if (entry.text == text) return entry.type;
  }
  // Unknown means the text is not in the table, which differs from Other, the type of the listed
  // text "OTHER".
  return DatastoreType::Unknown;
}

DatastoreAccessMode ParseAccessMode(std::string_view text) {
  if (text == "readWrite") return DatastoreAccessMode::ReadWrite;
  if (text == "readOnly") return DatastoreAccessMode::ReadOnly;
  return DatastoreAccessMode::Unknown;
}

// Unknown access is not read-write, so an unrecognised text gives false just as "readOnly" does.
bool IsReadWriteMode(std::string_view text) { return ParseAccessMode(text) == DatastoreAccessMode::ReadWrite; }

// Other is also what a dependent nonpersistent disk gets, so it does not by itself mean a
// malformed text.
VirtualDiskMode ParseDiskMode(std::string_view text) {
  if (text == DiskModeNames::kPersistent) return VirtualDiskMode::Persistent;
  if (text == DiskModeNames::kIndependentPersistent) return VirtualDiskMode::IndependentPersistent;
  if (text == DiskModeNames::kIndependentNonpersistent) return VirtualDiskMode::IndependentNonpersistent;
  return VirtualDiskMode::Other;
}

// Goes through the vim25 enumerators so that the choice of own kind stays in
// FromNativeMaintenanceMode alone.
DatastoreMaintenanceMode ParseMaintenanceMode(std::string_view text) {
  if (text == "enteringMaintenance") {
    return FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState__enteringMaintenance);
  }
  if (text == "inMaintenance") return FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState__inMaintenance);
  return FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState__normal);
}

}  // namespace VirtualWareRaw
