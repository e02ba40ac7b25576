#pragma once
#include <cstdint>

// The system firmware tables, as GetSystemFirmwareTable gives them. Only the
// raw SMBIOS provider is known. The table is the machine's own
// (<machine root>/firmware/smbios.bin holding the structure table, with an
// optional smbios_entry_point beside it for the version), else the host's
// (/sys/firmware/dmi/tables) when readable.
namespace Platform {

// 'RSMB': the raw SMBIOS data provider.
inline constexpr std::uint32_t kFirmwareProviderRsmb = 0x52534D42;
namespace Win32 {
inline constexpr std::uint32_t ERROR_NOT_FOUND = 1168;
}  // namespace Win32

// The layout of the raw SMBIOS data: this header, then `length` table bytes.
struct RawSmbiosHeader {
  std::uint8_t used20CallingMethod = 0;
  std::uint8_t majorVersion = 0;
  std::uint8_t minorVersion = 0;
  std::uint8_t dmiRevision = 0;
  std::uint32_t length = 0;  // little-endian in the data
};
inline constexpr std::uint32_t kRawSmbiosHeaderSize = 8;

// The size of the table; it is copied into buffer when size is at least that
// (a smaller buffer gets nothing and ERROR_INSUFFICIENT_BUFFER). 0 on failure:
// ERROR_INVALID_PARAMETER for another provider or table id, ERROR_NOT_FOUND
// when the machine has no readable table.
std::uint32_t GetSystemFirmwareTable(std::uint32_t provider, std::uint32_t tableId, void* buffer,
                                     std::uint32_t size) noexcept;

}  // namespace Platform
