/*
 * Fetches the raw SMBIOS data through a replaceable function pointer and copies the structures
 * behind its header into a Table. LoadTable asks for the size first, then for the data, and
 * returns failures as error values. The pointer is atomic and shared by the whole process.
 */
#include "core/system/smbios.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "core/error/error_kind.h"
#include "platform/machine/firmware.h"
#include "platform/system/last_error.h"

namespace SMBIOS {
namespace {

constexpr Common::ErrorKind kLastErrorKind{false, "N", "LastError,$module"};

std::atomic<FirmwareTableFunction> firmwareTableFunction{&Platform::GetSystemFirmwareTable};

Common::Error RefusedError(Common::ErrorLocation location) {
  // Read before the error is built, because later calls could change the last error.
  const std::uint32_t lastError = Platform::GetLastError();
  Common::Error error = kLastErrorKind.Make(location, kFirmwareTableRefused, {lastError});
  error.AddWindowsError(lastError);
  return error;
}

std::uint32_t ReadLength(const std::uint8_t* bytes) {
  // The length is little-endian. The top byte is widened to unsigned first, since shifting a value
  // of 0x80 or more by 24 would not fit a signed int.
  return bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (static_cast<std::uint32_t>(bytes[7]) << 24);
}

}  // namespace

FirmwareTableFunction SetFirmwareTableFunctionForTesting(FirmwareTableFunction function) noexcept {
  return firmwareTableFunction.exchange(function);
}

Common::Error LoadTable(Table& table) noexcept {
  // Loaded once, so that both calls below use the same function even if it is replaced meanwhile.
  const FirmwareTableFunction getTable = firmwareTableFunction.load();
  if (getTable == nullptr) {
    return Common::Error::FromCode(COMMON_ERROR_LOCATION, kFirmwareTableFunctionMissing);
  }
  const std::uint32_t size = getTable(Platform::kFirmwareProviderRsmb, 0, nullptr, 0);
  if (size == 0) return RefusedError(COMMON_ERROR_LOCATION);
  std::vector<std::uint8_t> raw;
  try {
    raw.resize(size);
  } catch (const std::bad_alloc&) {
    return Common::Error::FromCode(COMMON_ERROR_LOCATION, Common::kOutOfMemoryCode);
  }
  const std::uint32_t read = getTable(Platform::kFirmwareProviderRsmb, 0, raw.data(), size);
  if (read == 0) return RefusedError(COMMON_ERROR_LOCATION);
  // The header's length is trusted only as far as the data reaches.
  const std::size_t header = Platform::kRawSmbiosHeaderSize;
  // A second answer larger than the buffer or shorter than the header counts as no data: the table
  // ends up empty and the load still succeeds.
  const std::size_t available = read <= size && read >= header ? read - header : 0;
  const std::size_t length = available > 0 ? std::min<std::size_t>(ReadLength(raw.data()), available) : 0;
  try {
    // Errors returned before this point leave the caller's table as it was.
    table.bytes.clear();
    if (length > 0) table.bytes.assign(raw.begin() + header, raw.begin() + header + length);
  } catch (const std::bad_alloc&) {
    return Common::Error::FromCode(COMMON_ERROR_LOCATION, Common::kOutOfMemoryCode);
  }
  table.count = 0;
  return {};
}

}  // namespace SMBIOS
