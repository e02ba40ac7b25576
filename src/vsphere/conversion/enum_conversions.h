#pragma once

// Converters between the vim25 enumerations and texts and the layer's own
// kinds: FromNative (vim25 to own), ToNative (own to vim25) and Parse (vim25
// text to own). Every converter is total: an input outside the listed ones
// gets a fixed default, so a newer server's value never breaks a caller.
// Only ToNative of a disk provisioning type fails.

#include <string_view>

#include "soapStub.h"
#include "vsphere/vocabulary/virtualization_kinds.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {

// poweredOff Stopped, poweredOn Running, suspended Suspended, else Unknown;
// never WaitInput.
VMPowerState FromNativePowerState(ns1__VirtualMachinePowerState value);
// Same-numbered states, else Invalid.
VMConnectionState FromNativeVmConnectionState(ns1__VirtualMachineConnectionState value);
// connected, notResponding, else Disconnected.
HostConnectionState FromNativeHostConnectionState(ns1__HostSystemConnectionState value);
// efi Efi, else Bios; and back.
VMFirmwareType FromNativeFirmwareType(ns1__GuestOsDescriptorFirmwareType value);
ns1__GuestOsDescriptorFirmwareType ToNativeFirmwareType(VMFirmwareType value);
// recordReplay RecordReplay, checkpointing Checkpointing, else Unset.
FaultToleranceType FromNativeFaultToleranceType(ns1__VirtualMachineFaultToleranceType value);
// DiskDynamic thin, DiskFixed thick, DiskFixedEagerZeroed eagerZeroedThick;
// any other value throws 0x53012C "Disk type '{0}' is not supported.".
ns1__VirtualDiskType ToNative(DiskProvisioningType value);
// lsiLogic for a SCSI disk, else ide.
ns1__VirtualDiskAdapterType ToNativeAdapterType(bool scsi);
// low, high and custom kept, else Normal; and back.
SharesLevel FromNativeSharesLevel(ns1__SharesLevel value);
ns1__SharesLevel ToNativeSharesLevel(SharesLevel value);
// enteringMaintenance, inMaintenance, else Normal.
DatastoreMaintenanceMode FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState value);
// Low, Medium, High, else disabled.
ns1__DasVmPriority ToNativeDasVmPriority(HaRestartPriority value);
// PartiallyAutomated, FullyAutomated, else manual.
ns1__DrsBehavior ToNativeDrsBehavior(DrsAutomationLevel value);

// Texts compare exactly and case-sensitively ("vmfs" is Unknown).
DatastoreType ParseDatastoreType(std::string_view text);
DatastoreAccessMode ParseAccessMode(std::string_view text);
// "readWrite" only.
bool IsReadWriteMode(std::string_view text);
// "nonpersistent" is Other, like any text but the three independent and
// persistent modes.
VirtualDiskMode ParseDiskMode(std::string_view text);
// A DatastoreSummary's maintenanceMode text; a text that names no state is
// Normal.
DatastoreMaintenanceMode ParseMaintenanceMode(std::string_view text);

}  // namespace VirtualWareRaw
