/*
 * Answers each KindName overload in the same way: the enumeration value becomes a plain number and
 * one constant table is scanned for it, with the table's default name as the answer when nothing
 * matches. Each kind has an array of entries, a table that joins the array with a default, and an
 * overload that picks the table by the argument's type. All of it is constant data, so calls share
 * no changing state and need no order.
 */
#include "vsphere/vocabulary/kind_names.h"

#include "vsphere/vocabulary/kind_name_table.h"
#include "vsphere/vocabulary/name_families.h"

namespace VirtualWareRaw {
namespace {

// Tables are keyed by a 32-bit number so that one table type can serve all the enumerations.
template <class Kind>
constexpr std::int32_t KindValue(Kind value) {
  return static_cast<std::int32_t>(value);
}

constexpr KindNameEntry kDigitFlagEntries[] = {{0, DigitNames::Zero}, {1, DigitNames::One}};

// Numbering starts at 1 here, so a state of 0 has no entry and gets the default, the same name as
// 5.
constexpr KindNameEntry kPowerStateEntries[] = {
    {1, PowerStateNames::Running},   {2, PowerStateNames::Stopped}, {3, PowerStateNames::Suspended},
    {4, PowerStateNames::WaitInput}, {5, PowerStateNames::Unknown},
};

// Entries need not be in numeric order, since the scan compares values and not positions; 6 stands
// second here.
constexpr KindNameEntry kNetworkAdapterEntries[] = {
    {1, NetworkAdapterModels::E1000},   {6, NetworkAdapterModels::E1000E},  {2, NetworkAdapterModels::VMXNet},
    {3, NetworkAdapterModels::VMXNet2}, {4, NetworkAdapterModels::VMXNet3}, {5, NetworkAdapterModels::PCNet32},
    {7, NetworkAdapterModels::VRDMA},
};

// Numbers 0 to 11 without a gap. IsScsiModel tests the same numbers as ranges, so renumbering the
// models means changing both places.
constexpr KindNameEntry kScsiControllerEntries[] = {
    {0, ScsiControllerModels::Unknown},     {1, ScsiControllerModels::LSILogic},
    {2, ScsiControllerModels::LSILogicSAS}, {3, ScsiControllerModels::BusLogic},
    {4, ScsiControllerModels::Paravirtual}, {5, ScsiControllerModels::IDE},
    {6, ScsiControllerModels::SATA},        {7, ScsiControllerModels::NVME},
    {8, ScsiControllerModels::AutoScsi},    {9, ScsiControllerModels::IbmVScsi},
    {10, ScsiControllerModels::LsiSas1078}, {11, ScsiControllerModels::VirtioScsi},
};

// 4 has its own name, "BusUnknown", while 5 and above have no entry and get "BusSCSI".
constexpr KindNameEntry kBusTypeEntries[] = {
    {0, L"BusIDE"}, {1, L"BusSCSI"}, {2, L"BusSATA"}, {3, L"BusNVME"}, {4, L"BusUnknown"},
};

constexpr KindNameEntry kControllerTypeEntries[] = {
    {0, L"IDE"}, {1, L"SCSI"}, {2, L"SATA"}, {3, L"NVME"}, {4, L"Unknown"},
};

constexpr KindNameEntry kDiskProvisioningEntries[] = {
    {0, L"DiskDynamic"}, {1, L"DiskFixed"}, {2, L"DiskFixedEagerZeroed"}, {3, L"DiskUnknown"},
};

constexpr KindNameEntry kFaultToleranceRoleEntries[] = {{0, L"None"}, {1, L"Primary"}, {2, L"Secondary"}};
constexpr KindNameEntry kFaultToleranceTypeEntries[] = {{0, L"Unset"}, {1, L"Checkpointing"}, {2, L"RecordReplay"}};
// 4 follows 2 directly, so this array could not be indexed by value.
constexpr KindNameEntry kDatastoreKindEntries[] = {{0, L"Local"}, {1, L"Nas"}, {2, L"Vmfs"}, {4, L"Vsan"}};
// 1 stands last and is also the default, so 1 and an unlisted 7 both read "Normal".
constexpr KindNameEntry kSharesLevelEntries[] = {{0, L"Low"}, {2, L"High"}, {3, L"Custom"}, {1, L"Normal"}};
constexpr KindNameEntry kOptimizedForEntries[] = {{0, L"Desktop"}, {1, L"HighPerformance"}, {2, L"Server"}};
constexpr KindNameEntry kBootDeviceEntries[] = {{0, L"CDRom"}, {1, L"HD"}, {2, L"Network"}};
constexpr KindNameEntry kMigrationPolicyEntries[] = {{0, L"Migratable"}, {1, L"Pinned"}, {2, L"UserMigratable"}};
constexpr KindNameEntry kResumeBehaviorEntries[] = {{0, L"AutoResume"}, {1, L"Kill"}, {2, L"LeavePaused"}};
constexpr KindNameEntry kWatchdogModelEntries[] = {{0, L"DIAG288"}, {1, L"I6300ESB"}, {2, L"IB700"}};
constexpr KindNameEntry kWatchdogActionEntries[] = {
    {0, L"Dump"}, {1, L"None"}, {2, L"Pause"}, {3, L"Poweroff"}, {4, L"Reset"}, {5, L"Shutdown"}, {6, L"Injectnmi"},
};
constexpr KindNameEntry kChipsetAndBiosEntries[] = {
    {0, L"I440fxSeaBios"}, {1, L"Q35Ovmf"}, {2, L"Q35SeaBios"}, {3, L"Q35SecureBoot"},
};

// The default is a separate entry of which NameOf uses only the name, so renaming a default value
// means changing it both here and in its array. A digit flag other than 0 reads as One.
constexpr KindNameTable kDigitFlagNames{kDigitFlagEntries, {1, DigitNames::One}};
constexpr KindNameTable kPowerStateNames{kPowerStateEntries, {5, PowerStateNames::Unknown}};
// The one default without a matching entry in its array: 0 gets its name only from here.
constexpr KindNameTable kNetworkAdapterNames{kNetworkAdapterEntries, {0, NetworkAdapterModels::Unknown}};
constexpr KindNameTable kScsiControllerNames{kScsiControllerEntries, {0, ScsiControllerModels::Unknown}};
constexpr KindNameTable kBusTypeNames{kBusTypeEntries, {1, L"BusSCSI"}};
constexpr KindNameTable kControllerTypeNames{kControllerTypeEntries, {4, L"Unknown"}};
// 3 gives "DiskUnknown", but an unlisted 4 gives "DiskFixed".
constexpr KindNameTable kDiskProvisioningNames{kDiskProvisioningEntries, {1, L"DiskFixed"}};
constexpr KindNameTable kFaultToleranceRoleNames{kFaultToleranceRoleEntries, {0, L"None"}};
constexpr KindNameTable kFaultToleranceTypeNames{kFaultToleranceTypeEntries, {0, L"Unset"}};
constexpr KindNameTable kDatastoreKindNames{kDatastoreKindEntries, {0, L"Local"}};
constexpr KindNameTable kSharesLevelNames{kSharesLevelEntries, {1, L"Normal"}};
constexpr KindNameTable kOptimizedForNames{kOptimizedForEntries, {0, L"Desktop"}};
constexpr KindNameTable kBootDeviceNames{kBootDeviceEntries, {1, L"HD"}};
constexpr KindNameTable kMigrationPolicyNames{kMigrationPolicyEntries, {0, L"Migratable"}};
constexpr KindNameTable kResumeBehaviorNames{kResumeBehaviorEntries, {0, L"AutoResume"}};
// An unlisted model reads "I6300ESB" and, in the next table, an unlisted action reads "None", so
// these names do not prove that the value was a listed one.
constexpr KindNameTable kWatchdogModelNames{kWatchdogModelEntries, {1, L"I6300ESB"}};
constexpr KindNameTable kWatchdogActionNames{kWatchdogActionEntries, {1, L"None"}};
constexpr KindNameTable kChipsetAndBiosNames{kChipsetAndBiosEntries, {1, L"Q35Ovmf"}};

}  // namespace

// A new enumeration needs an array, a table and an overload here, and its declaration in the
// header.
std::wstring KindName(DigitFlag value) { return kDigitFlagNames.NameOf(KindValue(value)); }
std::wstring KindName(VMPowerState value) { return kPowerStateNames.NameOf(KindValue(value)); }
std::wstring KindName(NetworkAdapterType value) { return kNetworkAdapterNames.NameOf(KindValue(value)); }
std::wstring KindName(ScsiControllerType value) { return kScsiControllerNames.NameOf(KindValue(value)); }
std::wstring KindName(BusType value) { return kBusTypeNames.NameOf(KindValue(value)); }
std::wstring KindName(ControllerType value) { return kControllerTypeNames.NameOf(KindValue(value)); }
std::wstring KindName(DiskProvisioningType value) { return kDiskProvisioningNames.NameOf(KindValue(value)); }
std::wstring KindName(FaultToleranceRole value) { return kFaultToleranceRoleNames.NameOf(KindValue(value)); }
std::wstring KindName(FaultToleranceType value) { return kFaultToleranceTypeNames.NameOf(KindValue(value)); }
std::wstring KindName(DatastoreKind value) { return kDatastoreKindNames.NameOf(KindValue(value)); }
std::wstring KindName(SharesLevel value) { return kSharesLevelNames.NameOf(KindValue(value)); }
std::wstring KindName(OptimizedFor value) { return kOptimizedForNames.NameOf(KindValue(value)); }
std::wstring KindName(BootDevice value) { return kBootDeviceNames.NameOf(KindValue(value)); }
std::wstring KindName(MigrationPolicy value) { return kMigrationPolicyNames.NameOf(KindValue(value)); }
std::wstring KindName(HighAvailabilityResumeBehavior value) { return kResumeBehaviorNames.NameOf(KindValue(value)); }
std::wstring KindName(WatchdogModel value) { return kWatchdogModelNames.NameOf(KindValue(value)); }
std::wstring KindName(WatchdogAction value) { return kWatchdogActionNames.NameOf(KindValue(value)); }
std::wstring KindName(ChipsetAndBiosType value) { return kChipsetAndBiosNames.NameOf(KindValue(value)); }

std::wstring ControllerTypeToString(ControllerType value) { return KindName(value); }
// Looks up the raw number without casting it to the enumeration. Both forms use the same table, so
// 1 gives "SCSI" and -1 gives "Unknown" in either.
std::wstring ControllerTypeToString(std::int32_t value) { return kControllerTypeNames.NameOf(value); }

}  // namespace VirtualWareRaw
