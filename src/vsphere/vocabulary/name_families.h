#pragma once

// Names of kinds that the layer's vocabulary shares, without a table of
// their own. The name tables (kind_names.h) reuse the power-state, digit,
// network-adapter and SCSI-controller names. Texts are exact and
// case-sensitive.

#include <string_view>

namespace VirtualWareRaw::VideoAdapterModels {
inline constexpr std::wstring_view VGA = L"VGA";
inline constexpr std::wstring_view Cirrus = L"Cirrus";
inline constexpr std::wstring_view VirtIO = L"VirtIO";
inline constexpr std::wstring_view QXL = L"QXL";
inline constexpr std::wstring_view None = L"None";
}  // namespace VirtualWareRaw::VideoAdapterModels

namespace VirtualWareRaw::PowerStateNames {
inline constexpr std::wstring_view Running = L"Running";
inline constexpr std::wstring_view Stopped = L"Stopped";
inline constexpr std::wstring_view Suspended = L"Suspended";
inline constexpr std::wstring_view WaitInput = L"WaitInput";
inline constexpr std::wstring_view Unknown = L"Unknown";
}  // namespace VirtualWareRaw::PowerStateNames

namespace VirtualWareRaw::OperationNames {
inline constexpr std::wstring_view CreateDatastore = L"CreateDatastore";
inline constexpr std::wstring_view RemoveDatastore = L"RemoveDatastore";
inline constexpr std::wstring_view UnregisterVM = L"UnregisterVM";
inline constexpr std::wstring_view CreateStorageMigrationJob = L"CreateStorageMigrationJob";
// A key, defined with the operations that take it.
inline constexpr std::wstring_view MigrationTargetPath = L"MigrationTargetPath";
}  // namespace VirtualWareRaw::OperationNames

namespace VirtualWareRaw::DigitNames {
inline constexpr std::wstring_view Zero = L"0";
inline constexpr std::wstring_view One = L"1";
}  // namespace VirtualWareRaw::DigitNames

// Models without a NetworkAdapterType value of their own are names only.
namespace VirtualWareRaw::NetworkAdapterModels {
inline constexpr std::wstring_view E1000 = L"E1000";
inline constexpr std::wstring_view E1000E = L"E1000E";
inline constexpr std::wstring_view RTL = L"RTL";
inline constexpr std::wstring_view VIRTIO = L"VIRTIO";
inline constexpr std::wstring_view VMXNet = L"VMXNet";
inline constexpr std::wstring_view VMXNet2 = L"VMXNet2";
inline constexpr std::wstring_view VMXNet3 = L"VMXNet3";
inline constexpr std::wstring_view PCNet32 = L"PCNet32";
inline constexpr std::wstring_view VRDMA = L"VRDMA";
inline constexpr std::wstring_view PciPassthrough = L"PciPassthrough";
inline constexpr std::wstring_view Rtl8139 = L"Rtl8139";
inline constexpr std::wstring_view Rtl8139Virtio = L"Rtl8139Virtio";
inline constexpr std::wstring_view SpaprVlan = L"SpaprVlan";
inline constexpr std::wstring_view Unknown = L"Unknown";
}  // namespace VirtualWareRaw::NetworkAdapterModels

namespace VirtualWareRaw::ScsiControllerModels {
inline constexpr std::wstring_view Unknown = L"Unknown";
inline constexpr std::wstring_view LSILogic = L"LSILogic";
inline constexpr std::wstring_view LSILogicSAS = L"LSILogicSAS";
inline constexpr std::wstring_view BusLogic = L"BusLogic";
inline constexpr std::wstring_view Paravirtual = L"Paravirtual";
inline constexpr std::wstring_view IDE = L"IDE";
inline constexpr std::wstring_view SATA = L"SATA";
inline constexpr std::wstring_view NVME = L"NVME";
inline constexpr std::wstring_view AutoScsi = L"AutoScsi";
inline constexpr std::wstring_view IbmVScsi = L"IbmVScsi";
inline constexpr std::wstring_view LsiSas1078 = L"LsiSas1078";
inline constexpr std::wstring_view VirtioScsi = L"Virtio-Scsi";
}  // namespace VirtualWareRaw::ScsiControllerModels
