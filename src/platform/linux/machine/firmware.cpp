/*
 * Serves the raw SMBIOS table in the Win32 layout, an eight-byte header followed by the table
 * bytes. GetSystemFirmwareTable tries the machine root's firmware folder first and the kernel's
 * sysfs folder second. For each, RawSmbiosData reads the table, lets HeaderOf take the version
 * from the entry point beside it, and joins the two.
 */
#include "platform/machine/firmware.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/last_error.h"
#include "platform/linux/files/file_host.h"
#include "platform/machine/machine_root.h"

namespace Platform {
using namespace Win32;

namespace {

// Far above any real SMBIOS table; guards against a bogus file.
constexpr std::size_t kMaxTableSize = 1u << 20;
constexpr std::size_t kMaxEntryPointSize = 64;

// The version fields from an SMBIOS 2.x ("_SM_") or 3.x ("_SM3_") entry point;
// zeros when there is none or it is not recognised.
RawSmbiosHeader HeaderOf(const std::string& entryPoint) {
  // The size tests in the branches keep byte() inside the string: the highest index is 9 for
  // "_SM3_" and 7 for "_SM_".
  RawSmbiosHeader header;
  auto byte = [&entryPoint](std::size_t at) { return static_cast<std::uint8_t>(entryPoint[at]); };
  if (entryPoint.starts_with("_SM3_") && entryPoint.size() >= 0x0A) {
    header.majorVersion = byte(7);
    header.minorVersion = byte(8);
    header.dmiRevision = byte(9);
  } else if (entryPoint.starts_with("_SM_") && entryPoint.size() >= 0x08) {
    header.majorVersion = byte(6);
    header.minorVersion = byte(7);
  }
  return header;
}

std::optional<std::vector<std::uint8_t>> RawSmbiosData(const std::string& folder,
                                                       const std::string& tableName) {
  std::string table, entryPoint;
  if (!Detail::ReadHostFile(folder + "/" + tableName, kMaxTableSize, table)) return std::nullopt;
  // Without a readable entry point the versions stay zero.
  Detail::ReadHostFile(folder + "/smbios_entry_point", kMaxEntryPointSize, entryPoint);
  RawSmbiosHeader header = HeaderOf(entryPoint);
  header.length = static_cast<std::uint32_t>(table.size());
  std::vector<std::uint8_t> data{header.used20CallingMethod, header.majorVersion,
                                 header.minorVersion, header.dmiRevision};
  // Writes the length low byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00.
  // It counts the table only, not the eight header bytes.
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(header.length >> shift));
  data.insert(data.end(), table.begin(), table.end());
  return data;
}

}  // namespace

std::uint32_t GetSystemFirmwareTable(std::uint32_t provider, std::uint32_t tableId, void* buffer,
                                     std::uint32_t size) noexcept {
  if (provider != kFirmwareProviderRsmb || tableId != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::vector<std::uint8_t>> data;
  try {
    data = RawSmbiosData(GetMachineRoot() + "/firmware", "smbios.bin");
    // Used only when the first folder has no readable table; a missing entry point there does not
    // lead here.
    if (!data) data = RawSmbiosData("/sys/firmware/dmi/tables", "DMI");
  } catch (...) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (!data) {
    SetLastError(ERROR_NOT_FOUND);
    return 0;
  }
  const auto needed = static_cast<std::uint32_t>(data->size());
  // A caller can ask for the size with a null buffer. Nothing is copied unless the whole result
  // fits.
  if (buffer == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return needed;
  }
  std::memcpy(buffer, data->data(), needed);
  SetLastError(ERROR_SUCCESS);
  return needed;
}

}  // namespace Platform
