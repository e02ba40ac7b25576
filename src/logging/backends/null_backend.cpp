/*
 * Opening succeeds for whatever channel name and leaves no flags set.
 */
#include "logging/backends/simple_backends.h"

namespace Logging {

std::int32_t NullBackend::Open(const char*) {
  config_.flags = 0;
  return LOGGING_RC_NOERROR;
}

}  // namespace Logging
