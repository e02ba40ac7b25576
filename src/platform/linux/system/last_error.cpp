/*
 * Keeps one last-error number per thread, starting at 0, and reads or replaces it.
 */
#include "platform/system/last_error.h"

namespace Platform {
namespace {
thread_local std::uint32_t tLastError = 0;
}

std::uint32_t GetLastError() noexcept { return tLastError; }
void SetLastError(std::uint32_t code) noexcept { tLastError = code; }

}  // namespace Platform
