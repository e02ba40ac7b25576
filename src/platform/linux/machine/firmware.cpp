#include "platform/firmware.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/machine_root.h"

namespace Platform {
using namespace Win32;

namespace {

// Far above any real SMBIOS table; guards against a bogus file.
constexpr std::size_t kMaxTableSize = 1u << 20;
constexpr std::size_t kMaxEntryPointSize = 64;

std::optional<std::vector<std::uint8_t>> ReadBounded(const std::string& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char chunk[4096];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    bytes.insert(bytes.end(), chunk, chunk + file.gcount());
    if (bytes.size() > limit) return std::nullopt;
  }
  if (file.bad()) return std::nullopt;
  return bytes;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, const char* anchor) {
  const std::size_t length = std::strlen(anchor);
  return bytes.size() >= length && std::memcmp(bytes.data(), anchor, length) == 0;
}

// The version fields from an SMBIOS 2.x ("_SM_") or 3.x ("_SM3_") entry point;
// zeros when there is none or it is not recognised.
RawSmbiosHeader HeaderOf(const std::vector<std::uint8_t>& entryPoint) {
  RawSmbiosHeader header;
  if (StartsWith(entryPoint, "_SM3_") && entryPoint.size() >= 0x0A) {
    header.majorVersion = entryPoint[7];
    header.minorVersion = entryPoint[8];
    header.dmiRevision = entryPoint[9];
  } else if (StartsWith(entryPoint, "_SM_") && entryPoint.size() >= 0x08) {
    header.majorVersion = entryPoint[6];
    header.minorVersion = entryPoint[7];
  }
  return header;
}

std::optional<std::vector<std::uint8_t>> RawSmbiosData(const std::string& folder,
                                                       const std::string& tableName) {
  auto table = ReadBounded(folder + "/" + tableName, kMaxTableSize);
  if (!table) return std::nullopt;
  RawSmbiosHeader header =
      HeaderOf(ReadBounded(folder + "/smbios_entry_point", kMaxEntryPointSize).value_or(
          std::vector<std::uint8_t>{}));
  header.length = static_cast<std::uint32_t>(table->size());
  std::vector<std::uint8_t> data{header.used20CallingMethod, header.majorVersion,
                                 header.minorVersion, header.dmiRevision};
  for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(header.length >> shift));
  data.insert(data.end(), table->begin(), table->end());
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
  if (buffer == nullptr || size < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return needed;
  }
  std::memcpy(buffer, data->data(), needed);
  SetLastError(ERROR_SUCCESS);
  return needed;
}

}  // namespace Platform
