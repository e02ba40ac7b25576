#pragma once
#include <cstdint>

#include "core/threading/thread_accessor.h"

namespace Common {

// Runs a thread's function. A Common::Error escaping it is caught and passed
// to the trace hooks at error level; the result is then THREAD_RESULT_NONE.
// Threads, pooled jobs and timer callbacks all run through here, so one
// failing function cannot take down a pool thread or the timer monitor.
std::uint32_t RunThreadFunction(ThreadFunction function, void* argument) noexcept;

}  // namespace Common
