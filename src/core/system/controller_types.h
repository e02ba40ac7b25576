#pragma once

// Names of virtual disk controller types.

#include <array>
#include <string>
#include <string_view>

namespace VirtualWareRaw {

struct ControllerTypeName {
  int type;
  std::wstring_view name;
};

inline constexpr std::array<ControllerTypeName, 4> ControllerTypeNames = {{
    {0, L"IDE"},
    {1, L"SCSI"},
    {2, L"SATA"},
    {3, L"NVME"},
}};

// The name of the type; "Unknown" for any type not in the table.
std::wstring ControllerTypeToString(int type);

}  // namespace VirtualWareRaw
