#include "platform/threading/random.h"

#include <cerrno>
#include <cstdint>
#include <sys/random.h>

#include "platform/system/last_error.h"

namespace Platform {
namespace {

// ERROR_GEN_FAILURE: the device attached to the system is not functioning.
constexpr std::uint32_t kGeneratorFailure = 31;

std::uint32_t ToWin32(int error) {
  switch (error) {
    case ENOSYS:
      return Win32::ERROR_NOT_SUPPORTED;
    case EFAULT:
    case EINVAL:
      return Win32::ERROR_INVALID_PARAMETER;
    default:
      return kGeneratorFailure;
  }
}

}  // namespace

bool GenerateRandomBytes(void* buffer, std::size_t size) noexcept {
  if (size == 0)
    return true;
  if (!buffer) {
    SetLastError(Win32::ERROR_INVALID_PARAMETER);
    return false;
  }
  auto* out = static_cast<unsigned char*>(buffer);
  // getrandom(2) needs no handle, so there is nothing to set up or share between threads.
  // It may deliver fewer bytes than asked (large requests, signals): ask again.
  while (size > 0) {
    const ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      SetLastError(ToWin32(errno));
      return false;
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace Platform
