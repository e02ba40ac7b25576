// The names of the own kinds: every entry, the defaults of values without
// an entry, and names that several kinds share.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "vsphere/vocabulary/kind_names.h"

namespace VsphereTest {
namespace {

using namespace VirtualWareRaw;

// One row of the table. The name is fetched through a callable, so that kinds of different enum
// types fit into one array, and the label tells which row failed.
struct KindNameCase {
  const char* label;
  std::function<std::wstring()> name;
  const wchar_t* expected;
};

// The template argument picks the enum type and with it the KindName that is called; the number is
// captured by value, so the function stays valid after NameOf returns. NameOf<BusType>(9) casts 9
// to BusType and asks for its name only when the test calls it.
template <class Kind>
std::function<std::wstring()> NameOf(std::int32_t value) {
  return [value] { return KindName(static_cast<Kind>(value)); };
}

TEST(KindNamesTest, EntriesAndDefaults) {
  // The default differs from kind to kind: bus 9 gives BusSCSI, disk 4 DiskFixed, shares 4 Normal,
  // controller 4 Unknown. A gap between entries counts as missing too: datastore kind 3 lies
  // between Vmfs (2) and Vsan (4) and still gives Local.
  const KindNameCase cases[] = {
      {"digit 0", NameOf<DigitFlag>(0), L"0"},
      {"digit without entry", NameOf<DigitFlag>(2), L"1"},
      {"power running", NameOf<VMPowerState>(1), L"Running"},
      {"power wait input", NameOf<VMPowerState>(4), L"WaitInput"},
      {"power 0", NameOf<VMPowerState>(0), L"Unknown"},
      {"adapter E1000E is 6", NameOf<NetworkAdapterType>(6), L"E1000E"},
      {"adapter VMXNet", NameOf<NetworkAdapterType>(2), L"VMXNet"},
      {"adapter VRDMA", NameOf<NetworkAdapterType>(7), L"VRDMA"},
      {"adapter 0 has no entry", NameOf<NetworkAdapterType>(0), L"Unknown"},
      {"adapter 8", NameOf<NetworkAdapterType>(8), L"Unknown"},
      {"scsi virtio keeps its hyphen", NameOf<ScsiControllerType>(11), L"Virtio-Scsi"},
      {"scsi 12", NameOf<ScsiControllerType>(12), L"Unknown"},
      {"bus nvme", NameOf<BusType>(3), L"BusNVME"},
      {"bus 9", NameOf<BusType>(9), L"BusSCSI"},
      {"controller sata", NameOf<ControllerType>(2), L"SATA"},
      {"controller nvme", NameOf<ControllerType>(3), L"NVME"},
      {"controller 4", NameOf<ControllerType>(4), L"Unknown"},
      {"controller 7", NameOf<ControllerType>(7), L"Unknown"},
      {"controller -1", NameOf<ControllerType>(-1), L"Unknown"},
      {"disk eager", NameOf<DiskProvisioningType>(2), L"DiskFixedEagerZeroed"},
      {"disk 4", NameOf<DiskProvisioningType>(4), L"DiskFixed"},
      {"ft role secondary", NameOf<FaultToleranceRole>(2), L"Secondary"},
      {"ft role 3", NameOf<FaultToleranceRole>(3), L"None"},
      {"ft type record replay", NameOf<FaultToleranceType>(2), L"RecordReplay"},
      {"ft type 3", NameOf<FaultToleranceType>(3), L"Unset"},
      {"datastore kind vmfs is 2", NameOf<DatastoreKind>(2), L"Vmfs"},
      {"datastore kind vsan", NameOf<DatastoreKind>(4), L"Vsan"},
      {"datastore kind 3 has no entry", NameOf<DatastoreKind>(3), L"Local"},
      {"shares custom", NameOf<SharesLevel>(3), L"Custom"},
      {"shares 4", NameOf<SharesLevel>(4), L"Normal"},
      {"optimized server", NameOf<OptimizedFor>(2), L"Server"},
      {"optimized 3", NameOf<OptimizedFor>(3), L"Desktop"},
      {"boot network", NameOf<BootDevice>(2), L"Network"},
      {"boot 3", NameOf<BootDevice>(3), L"HD"},
      {"migration pinned", NameOf<MigrationPolicy>(1), L"Pinned"},
      {"migration 3", NameOf<MigrationPolicy>(3), L"Migratable"},
      {"resume leave paused", NameOf<HighAvailabilityResumeBehavior>(2), L"LeavePaused"},
      {"resume 3", NameOf<HighAvailabilityResumeBehavior>(3), L"AutoResume"},
      {"watchdog model ib700", NameOf<WatchdogModel>(2), L"IB700"},
      {"watchdog model 3", NameOf<WatchdogModel>(3), L"I6300ESB"},
      {"watchdog action poweroff", NameOf<WatchdogAction>(3), L"Poweroff"},
      {"watchdog action injectnmi", NameOf<WatchdogAction>(6), L"Injectnmi"},
      {"watchdog action 7", NameOf<WatchdogAction>(7), L"None"},
      {"chipset secure boot", NameOf<ChipsetAndBiosType>(3), L"Q35SecureBoot"},
      {"chipset 4", NameOf<ChipsetAndBiosType>(4), L"Q35Ovmf"},
  };
  // The left side is a std::wstring, so the comparison is of the texts and not of pointers.
  for (const KindNameCase& test : cases) EXPECT_EQ(test.name(), test.expected) << test.label;
}

TEST(KindNamesTest, ControllerNamesBuildLocationTexts) {
  // The name is the front part of a location text, so a change in its spelling or case changes
  // such texts as well.
  EXPECT_EQ(ControllerTypeToString(ControllerType::SCSI) + L"0:1", L"SCSI0:1");
  EXPECT_EQ(ControllerTypeToString(ControllerType::IDE), L"IDE");
  EXPECT_EQ(ControllerTypeToString(static_cast<ControllerType>(5)), L"Unknown");
}

TEST(KindNamesTest, ControllerNamesOfPlainNumbersAreUnknownOutsideZeroToThree) {
  // A plain number does not convert to an enum by itself, so these calls reach an overload of
  // their own. The two extremes and -1 catch a check of only one bound: testing just for values
  // above 3 would let INT32_MIN through.
  const struct {
    std::int32_t value;
    const wchar_t* expected;
  } cases[] = {{0, L"IDE"}, {1, L"SCSI"}, {2, L"SATA"}, {3, L"NVME"}, {4, L"Unknown"}, {-1, L"Unknown"},
               {INT32_MIN, L"Unknown"}, {INT32_MAX, L"Unknown"}};
  for (const auto& test : cases) {
    EXPECT_EQ(ControllerTypeToString(test.value), test.expected) << test.value;
    // The two overloads must agree on the four named values and on 4, the first without a name.
    if (test.value >= 0 && test.value <= 4) {
      EXPECT_EQ(ControllerTypeToString(test.value), ControllerTypeToString(static_cast<ControllerType>(test.value)));
    }
  }
}

TEST(KindNamesTest, OneNameServesSeveralKindsWithTheirOwnValues) {
  // The argument's type decides which names apply, not its number: 3 is NVME as a ControllerType,
  // Custom as a SharesLevel and Q35SecureBoot as a ChipsetAndBiosType. The reverse holds here,
  // where different types give the same text.
  EXPECT_EQ(KindName(ControllerType::Unknown), L"Unknown");
  EXPECT_EQ(KindName(ScsiControllerType::Unknown), L"Unknown");
  EXPECT_EQ(KindName(VMPowerState::Unknown), L"Unknown");
  EXPECT_EQ(KindName(FaultToleranceRole::None), KindName(WatchdogAction::None));
  EXPECT_EQ(KindName(ControllerType::NVME), KindName(ScsiControllerType::NVME));
}

}  // namespace
}  // namespace VsphereTest
