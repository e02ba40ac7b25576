#pragma once

// The name of a value of each own kind enumeration. A value without an
// entry of its own gets its table's default name, which is not always
// "Unknown" (BusType 9 is "BusSCSI", DatastoreKind 3 is "Local"). A name
// identifies a value only together with its kind: "Unknown" is
// ControllerType 4, ScsiControllerType 0 and VMPowerState 5.

#include <cstdint>
#include <string>

#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

std::wstring KindName(DigitFlag value);
std::wstring KindName(VMPowerState value);
std::wstring KindName(NetworkAdapterType value);
std::wstring KindName(ScsiControllerType value);
std::wstring KindName(BusType value);
std::wstring KindName(ControllerType value);
std::wstring KindName(DiskProvisioningType value);
std::wstring KindName(FaultToleranceRole value);
std::wstring KindName(FaultToleranceType value);
std::wstring KindName(DatastoreKind value);
std::wstring KindName(SharesLevel value);
std::wstring KindName(OptimizedFor value);
std::wstring KindName(BootDevice value);
std::wstring KindName(MigrationPolicy value);
std::wstring KindName(HighAvailabilityResumeBehavior value);
std::wstring KindName(WatchdogModel value);
std::wstring KindName(WatchdogAction value);
std::wstring KindName(ChipsetAndBiosType value);

// The controller part of a disk's location text ("SCSI" of "SCSI0:1");
// "Unknown" for any value but 0 to 3. The second form takes the number as
// callers hold it in a plain integer field.
std::wstring ControllerTypeToString(ControllerType value);
std::wstring ControllerTypeToString(std::int32_t value);

}  // namespace VirtualWareRaw
