/*
 * Calls the function and turns an escaping Common::Error into a result; noexcept makes other
 * exceptions end the process.
 */
#include "core/threading/thread_entry.h"

#include "core/error/error.h"
#include "core/error/trace.h"

namespace Common {

std::uint32_t RunThreadFunction(ThreadFunction function, void* argument) noexcept {
  try {
    return function(argument);
  } catch (const Error& error) {
    TraceError(TRACE_LEVEL_ERROR, error);
    return THREAD_RESULT_NONE;
  }
}

}  // namespace Common
