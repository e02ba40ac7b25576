/*
 * Gives the injection readers exact reads at absolute positions. The integer readers go through
 * ReadBytesAt and build their values byte by byte as little-endian, so the host's byte order does
 * not matter.
 */
#include "app/injection/file_bytes.h"

#include "app/injection/injection_errors.h"

namespace Injection {
namespace {

[[noreturn]] void ThrowReadFailed(ri_file& file, Common::ErrorLocation location) {
  Common::Error error = MakeInjectionError(location, kFileReadFailed);
  // A short read can leave no error on the file; the raised error then has no cause.
  if (file.HasError()) error.SetCause(file.TakeLastError());
  throw error;
}

}  // namespace

std::uint64_t FileSize(ri_file& file) {
  const std::uint64_t size = file.Size();
  if (file.HasError()) ThrowReadFailed(file, COMMON_ERROR_LOCATION);
  return size;
}

void ReadBytesAt(ri_file& file, std::uint64_t position, void* buffer, std::size_t size) {
  if (size == 0) return;
  std::size_t count = 0;
  // Seek answers 0 on failure, which is also the answer for position 0.
  if (file.Seek(position) != position || file.HasError()) ThrowReadFailed(file, COMMON_ERROR_LOCATION);
  file.Read(buffer, size, count);
  if (file.HasError() || count != size) ThrowReadFailed(file, COMMON_ERROR_LOCATION);
}

std::uint16_t ReadU16At(ri_file& file, std::uint64_t position) {
  std::uint8_t bytes[2];
  ReadBytesAt(file, position, bytes, sizeof bytes);
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint32_t ReadU32At(ri_file& file, std::uint64_t position) {
  std::uint8_t bytes[4];
  ReadBytesAt(file, position, bytes, sizeof bytes);
  // Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed
  // int.
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace Injection
