#pragma once

// The layer's own kinds of virtualization things, independent of any one
// hypervisor. Values never change meaning: callers store and compare them.
// Names of the values: kind_names.h.

#include <cstdint>

namespace VirtualWareRaw {

enum class DigitFlag : std::int32_t { Zero = 0, One = 1 };

enum class VMPowerState : std::int32_t { Running = 1, Stopped = 2, Suspended = 3, WaitInput = 4, Unknown = 5 };

enum class NetworkAdapterType : std::int32_t {
  Unknown = 0,
  E1000 = 1,
  VMXNet = 2,
  VMXNet2 = 3,
  VMXNet3 = 4,
  PCNet32 = 5,
  E1000E = 6,
  VRDMA = 7,
};

enum class ScsiControllerType : std::int32_t {
  Unknown = 0,
  LSILogic = 1,
  LSILogicSAS = 2,
  BusLogic = 3,
  Paravirtual = 4,
  IDE = 5,
  SATA = 6,
  NVME = 7,
  AutoScsi = 8,
  IbmVScsi = 9,
  LsiSas1078 = 10,
  VirtioScsi = 11,
};

enum class BusType : std::int32_t { IDE = 0, SCSI = 1, SATA = 2, NVME = 3, Unknown = 4 };

enum class ControllerType : std::int32_t { IDE = 0, SCSI = 1, SATA = 2, NVME = 3, Unknown = 4 };

enum class DiskProvisioningType : std::int32_t { DiskDynamic = 0, DiskFixed = 1, DiskFixedEagerZeroed = 2, DiskUnknown = 3 };

enum class FaultToleranceRole : std::int32_t { None = 0, Primary = 1, Secondary = 2 };

enum class FaultToleranceType : std::int32_t { Unset = 0, Checkpointing = 1, RecordReplay = 2 };

// Not the datastore type parsed from vSphere's texts (vsphere_states.h):
// the two number their kinds differently.
enum class DatastoreKind : std::int32_t { Local = 0, Nas = 1, Vmfs = 2, Vsan = 4 };

enum class SharesLevel : std::int32_t { Low = 0, Normal = 1, High = 2, Custom = 3 };

enum class OptimizedFor : std::int32_t { Desktop = 0, HighPerformance = 1, Server = 2 };

enum class BootDevice : std::int32_t { CDRom = 0, HD = 1, Network = 2 };

enum class MigrationPolicy : std::int32_t { Migratable = 0, Pinned = 1, UserMigratable = 2 };

enum class HighAvailabilityResumeBehavior : std::int32_t { AutoResume = 0, Kill = 1, LeavePaused = 2 };

enum class WatchdogModel : std::int32_t { DIAG288 = 0, I6300ESB = 1, IB700 = 2 };

enum class WatchdogAction : std::int32_t {
  Dump = 0,
  None = 1,
  Pause = 2,
  Poweroff = 3,
  Reset = 4,
  Shutdown = 5,
  Injectnmi = 6,
};

enum class ChipsetAndBiosType : std::int32_t { I440fxSeaBios = 0, Q35Ovmf = 1, Q35SeaBios = 2, Q35SecureBoot = 3 };

}  // namespace VirtualWareRaw
