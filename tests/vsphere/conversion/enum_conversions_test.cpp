// The converters between vim25 values and the own kinds, including inputs
// outside the listed ones, and the one converter that fails.

#include <gtest/gtest.h>

#include "core/error/error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/enum_conversions.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// Makes an enumeration value from any number, to feed the converters inputs that no enumerator
// names. It serves the own kinds as well as the vim25 ones.
template <class Native>
Native Raw(int value) {
  return static_cast<Native>(value);
}

// The own kinds do not turn into integers by themselves; this lets results of different
// enumerations share one table.
template <class Own>
std::int32_t Value(Own value) {
  return static_cast<std::int32_t>(value);
}

// One finished conversion: the call runs while the table is built, so only numbers are stored and
// compared later.
struct ConversionCase {
  const char* label;
  std::int32_t got;
  std::int32_t expected;
};

TEST(EnumConversionsTest, FromAndToNativeWithTheirDefaults) {
  // Rows with a bare number try the fallbacks, which differ by converter: an unknown power state
  // gives 5, a value of its own, while VM state -1 gives 4 like "invalid" and host state 7 gives 2
  // like "disconnected". Unknown shares become the normal level in both directions, and unknown
  // firmware becomes BIOS.
  const ConversionCase cases[] = {
      {"powered off", Value(FromNativePowerState(ns1__VirtualMachinePowerState__poweredOff)), 2},
      {"powered on", Value(FromNativePowerState(ns1__VirtualMachinePowerState__poweredOn)), 1},
      {"suspended", Value(FromNativePowerState(ns1__VirtualMachinePowerState__suspended)), 3},
      {"power 3 never wait input", Value(FromNativePowerState(Raw<ns1__VirtualMachinePowerState>(3))), 5},
      {"vm orphaned", Value(FromNativeVmConnectionState(ns1__VirtualMachineConnectionState__orphaned)), 2},
      {"vm inaccessible", Value(FromNativeVmConnectionState(ns1__VirtualMachineConnectionState__inaccessible)), 3},
      {"vm invalid", Value(FromNativeVmConnectionState(ns1__VirtualMachineConnectionState__invalid)), 4},
      {"vm -1", Value(FromNativeVmConnectionState(Raw<ns1__VirtualMachineConnectionState>(-1))), 4},
      {"host not responding", Value(FromNativeHostConnectionState(ns1__HostSystemConnectionState__notResponding)), 1},
      {"host disconnected", Value(FromNativeHostConnectionState(ns1__HostSystemConnectionState__disconnected)), 2},
      {"host 7", Value(FromNativeHostConnectionState(Raw<ns1__HostSystemConnectionState>(7))), 2},
      {"efi", Value(FromNativeFirmwareType(ns1__GuestOsDescriptorFirmwareType__efi)), 1},
      {"firmware 5", Value(FromNativeFirmwareType(Raw<ns1__GuestOsDescriptorFirmwareType>(5))), 0},
      {"to efi", ToNativeFirmwareType(VMFirmwareType::Efi), ns1__GuestOsDescriptorFirmwareType__efi},
      {"to bios from 9", ToNativeFirmwareType(Raw<VMFirmwareType>(9)), ns1__GuestOsDescriptorFirmwareType__bios},
      {"record replay", Value(FromNativeFaultToleranceType(ns1__VirtualMachineFaultToleranceType__recordReplay)), 2},
      {"checkpointing", Value(FromNativeFaultToleranceType(ns1__VirtualMachineFaultToleranceType__checkpointing)), 1},
      {"ft unset", Value(FromNativeFaultToleranceType(ns1__VirtualMachineFaultToleranceType__unset)), 0},
      {"dynamic disk", ToNative(DiskProvisioningType::DiskDynamic), ns1__VirtualDiskType__thin},
      {"fixed disk", ToNative(DiskProvisioningType::DiskFixed), ns1__VirtualDiskType__thick},
      {"eager disk", ToNative(DiskProvisioningType::DiskFixedEagerZeroed), ns1__VirtualDiskType__eagerZeroedThick},
      {"scsi adapter", ToNativeAdapterType(true), ns1__VirtualDiskAdapterType__lsiLogic},
      {"ide adapter", ToNativeAdapterType(false), ns1__VirtualDiskAdapterType__ide},
      {"shares low", Value(FromNativeSharesLevel(ns1__SharesLevel__low)), 0},
      {"shares custom", Value(FromNativeSharesLevel(ns1__SharesLevel__custom)), 3},
      {"shares 9", Value(FromNativeSharesLevel(Raw<ns1__SharesLevel>(9))), 1},
      {"to shares high", ToNativeSharesLevel(SharesLevel::High), ns1__SharesLevel__high},
      {"to shares 7", ToNativeSharesLevel(Raw<SharesLevel>(7)), ns1__SharesLevel__normal},
      {"entering maintenance",
       Value(FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState__enteringMaintenance)), 1},
      {"in maintenance", Value(FromNativeMaintenanceMode(ns1__DatastoreSummaryMaintenanceModeState__inMaintenance)), 2},
      {"maintenance 5", Value(FromNativeMaintenanceMode(Raw<ns1__DatastoreSummaryMaintenanceModeState>(5))), 0},
      {"ha medium", ToNativeDasVmPriority(HaRestartPriority::Medium), ns1__DasVmPriority__medium},
      {"ha cluster setting", ToNativeDasVmPriority(Raw<HaRestartPriority>(4)), ns1__DasVmPriority__disabled},
      {"drs full", ToNativeDrsBehavior(DrsAutomationLevel::FullyAutomated), ns1__DrsBehavior__fullyAutomated},
      {"drs partial", ToNativeDrsBehavior(DrsAutomationLevel::PartiallyAutomated), ns1__DrsBehavior__partiallyAutomated},
      {"drs disabled", ToNativeDrsBehavior(DrsAutomationLevel::Disabled), ns1__DrsBehavior__manual},
  };
  // EXPECT lets the loop go on after a mismatch, so one run lists each wrong row by its label.
  for (const ConversionCase& test : cases) EXPECT_EQ(test.got, test.expected) << test.label;
}

TEST(EnumConversionsTest, OnlyThreeDiskTypesAreSupported) {
  // These are the numbers just outside the supported ones, on both sides, and one further. Unlike
  // the converters above, this one has no fallback and throws.
  for (const int value : {3, -1, 4}) {
    try {
      ToNative(static_cast<DiskProvisioningType>(value));
      // Reached only when nothing was thrown. ADD_FAILURE records that without leaving the test,
      // so the remaining values are still tried.
      ADD_FAILURE() << value;
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kDiskTypeErrorCode);
      // The text carries the refused number, for -1 "Disk type '-1' is not supported."
      EXPECT_EQ(error.GetText(), L"Disk type '" + std::to_wstring(value) + L"' is not supported.");
    }
  }
}

// An input text with the number of the kind it should be parsed to.
struct TextCase {
  const char* text;
  std::int32_t expected;
};

TEST(EnumConversionsTest, ParsersCompareWholeTextsExactly) {
  // Several texts can share a kind, as the four network file systems share 2. The last four rows
  // are near misses: other case, a cut-off "NFS41", an empty text and a trailing blank all give 0.
  // "OTHER" is a known text with its own kind 7 and must not be confused with that 0.
  const TextCase datastoreTypes[] = {
      {"VMFS", 1}, {"VFFS", 1}, {"NFS", 2}, {"NFS41", 2}, {"NAS", 2}, {"CIFS", 2}, {"local", 3}, {"vsan", 4},
      {"vsanD", 4}, {"VVOL", 5}, {"PMEM", 6}, {"OTHER", 7}, {"vmfs", 0}, {"NFS4", 0}, {"", 0}, {"VMFS ", 0},
  };
  for (const TextCase& test : datastoreTypes) EXPECT_EQ(Value(ParseDatastoreType(test.text)), test.expected) << test.text;

  // "nonpersistent" gives 0 just like an unknown text, although DiskModeForFlags can produce it,
  // so a caller cannot tell the two apart by the result.
  const TextCase diskModes[] = {
      {"persistent", 1}, {"independent_persistent", 2}, {"independent_nonpersistent", 3},
      {"nonpersistent", 0}, {"Persistent", 0}, {"undoable", 0},
  };
  for (const TextCase& test : diskModes) EXPECT_EQ(Value(ParseDiskMode(test.text)), test.expected) << test.text;

  const TextCase accessModes[] = {{"readWrite", 1}, {"readOnly", 2}, {"ReadWrite", 0}, {"", 0}};
  for (const TextCase& test : accessModes) {
    EXPECT_EQ(Value(ParseAccessMode(test.text)), test.expected) << test.text;
    // Ties the yes-or-no check to the parser: it may be true only for the text that parses to 1,
    // so "ReadWrite" with a capital fails both.
    EXPECT_EQ(IsReadWriteMode(test.text), test.expected == 1) << test.text;
  }

  // An unknown text such as "later" counts as normal operation, because both give 0.
  const TextCase maintenance[] = {{"normal", 0}, {"enteringMaintenance", 1}, {"inMaintenance", 2}, {"later", 0}};
  for (const TextCase& test : maintenance) EXPECT_EQ(Value(ParseMaintenanceMode(test.text)), test.expected) << test.text;
}

}  // namespace
}  // namespace VsphereTest
