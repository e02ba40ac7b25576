#pragma once
#include <cstdint>
#include <exception>
#include <new>

#include "platform/system/last_error.h"
#include "platform/linux/database/machine_db.h"

namespace Platform {

// Runs call with the thread's machine database. Nothing escapes: a failure
// of the database sets the last error to error and gives failure, as does
// exhaustion (with ERROR_NOT_ENOUGH_MEMORY).
template <class T, class F>
T GuardMachineCall(T failure, std::uint32_t error, F&& call) noexcept {
  try {
    return call(MachineDb::ForThread());
  } catch (const std::bad_alloc&) {
    SetLastError(Win32::ERROR_NOT_ENOUGH_MEMORY);
  } catch (const std::exception&) {
    SetLastError(error);
  }
  return failure;
}

}  // namespace Platform
