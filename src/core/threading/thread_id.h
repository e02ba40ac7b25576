#pragma once
#include <cstdint>

#include "platform/threading/thread.h"

namespace Common {

// The calling thread's id (the Win32 id: never 0, unique among running
// threads). Locks record their owners with it.
inline std::uint32_t GetCurrentThreadId() noexcept { return Platform::GetCurrentThreadId(); }

}  // namespace Common
