#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/error/error.h"
#include "core/system/guid.h"

// The machine's SMBIOS structure table and the BIOS UUID in its System
// Information structure. Errors are returned, never raised.
namespace SMBIOS {

inline constexpr std::uint32_t kFirmwareTableFunctionMissing = 0x2CB0003;
inline constexpr std::uint32_t kFirmwareTableRefused = 0x2CB0002;
inline constexpr std::uint32_t kNoSystemInformation = 0x2CB0008;

// The SMBIOS structures back to back. A count of 0 means no count: walks stop
// only at the end of the bytes.
struct Table {
  std::vector<std::uint8_t> bytes;
  std::uint32_t count = 0;
};

// GetSystemFirmwareTable's shape; null plays a system without the function.
using FirmwareTableFunction = std::uint32_t (*)(std::uint32_t provider, std::uint32_t tableId,
                                                void* buffer, std::uint32_t size);
// Replaces the firmware-table function; returns the previous one. For tests.
FirmwareTableFunction SetFirmwareTableFunctionForTesting(FirmwareTableFunction function) noexcept;

// Reads the raw SMBIOS data of the firmware and keeps its structure table
// (count 0). 0x2CB0003 without the firmware-table function, 0x2CB0002 with the
// parameter "LastError" (and the Windows error as cause) when the system
// refuses the table.
Common::Error LoadTable(Table& table) noexcept;

// The UUID of the first System Information structure (type 1): its bytes in
// table order, so the text form shows them as stored. 0x2CB0008 when there is
// no such structure holding a whole UUID.
Common::Error GetBiosGuid(const Table& table, Common::Guid& guid) noexcept;

// The first structure of the type, or null. Stops after `count` structures
// (when not 0), when fewer than 4 bytes remain or when a formatted area would
// reach past the end.
const std::uint8_t* FindStructure(const std::uint8_t* bytes, std::size_t size, std::uint32_t count,
                                  std::uint8_t type) noexcept;

}  // namespace SMBIOS
