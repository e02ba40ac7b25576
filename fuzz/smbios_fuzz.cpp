// Reads outside bytes as the firmware's raw SMBIOS data (its 8-byte header,
// then the structure table): loads the table, takes the BIOS UUID and walks
// the structures with and without a structure count.

#include "core/system/smbios.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::uint8_t* firmwareBytes = nullptr;
std::uint32_t firmwareSize = 0;

// GetSystemFirmwareTable over the input: the size when asked with no buffer.
std::uint32_t FirmwareTable(std::uint32_t, std::uint32_t, void* buffer, std::uint32_t size) {
  if (buffer == nullptr) return firmwareSize;
  if (size < firmwareSize) return 0;
  std::memcpy(buffer, firmwareBytes, firmwareSize);
  return firmwareSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > UINT32_MAX) return 0;
  firmwareBytes = data;
  firmwareSize = static_cast<std::uint32_t>(size);
  SMBIOS::SetFirmwareTableFunctionForTesting(&FirmwareTable);
  SMBIOS::Table table;
  if (SMBIOS::LoadTable(table).IsSet()) return 0;
  Common::Guid guid{};
  (void)SMBIOS::GetBiosGuid(table, guid);
  for (const std::uint32_t count : {0u, 1u, 3u}) {
    table.count = count;
    (void)SMBIOS::GetBiosGuid(table, guid);
  }
  // 127 ends a table; no structure has type 255, so that walk reaches the end.
  for (const std::uint8_t type : {0, 127, 255}) {
    (void)SMBIOS::FindStructure(table.bytes.data(), table.bytes.size(), 0, type);
  }
  return 0;
}
