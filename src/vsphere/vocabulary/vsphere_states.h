#pragma once

// The layer's own states and kinds of vSphere objects, so that its users
// never see a vim25 value. The converters from and to vim25 are in
// conversion/enum_conversions.h.

#include <cstdint>

namespace VirtualWareRaw {

enum class VMConnectionState : std::int32_t { Connected = 0, Disconnected = 1, Orphaned = 2, Inaccessible = 3, Invalid = 4 };

enum class HostConnectionState : std::int32_t { Connected = 0, NotResponding = 1, Disconnected = 2 };

enum class VMFirmwareType : std::int32_t { Bios = 0, Efi = 1 };

enum class DatastoreMaintenanceMode : std::int32_t { Normal = 0, EnteringMaintenance = 1, InMaintenance = 2 };

enum class DatastoreType : std::int32_t { Unknown = 0, Vmfs = 1, Nas = 2, Local = 3, Vsan = 4, Vvol = 5, Pmem = 6, Other = 7 };

enum class DatastoreAccessMode : std::int32_t { Unknown = 0, ReadWrite = 1, ReadOnly = 2 };

enum class VirtualDiskMode : std::int32_t { Other = 0, Persistent = 1, IndependentPersistent = 2, IndependentNonpersistent = 3 };

// Where a disk file's storage lives. Values never change meaning: they are
// stored with the extents.
enum class StorageType : std::int32_t { Nfs = 1, Iscsi = 2, Local = 3 };

// 4: the machine keeps the cluster's setting; the caller handles it.
enum class HaRestartPriority : std::int32_t { Disabled = 0, Low = 1, Medium = 2, High = 3 };

// 0 (automation off for the machine) and 4 (the cluster's setting kept)
// are handled by the caller.
enum class DrsAutomationLevel : std::int32_t { Disabled = 0, Manual = 1, PartiallyAutomated = 2, FullyAutomated = 3 };

}  // namespace VirtualWareRaw
