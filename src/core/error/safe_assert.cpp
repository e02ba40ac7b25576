#include "core/error/safe_assert.h"

#include <cstdio>

#include "core/error/assertion.h"

namespace Common {
namespace {

constexpr std::size_t kMessageBuffer = 540;

const char* OrNull(const char* text) {
  return text ? text : "(null)";
}

}  // namespace

void ReportAssertionFailure(const char* expression, const char* file, int line) noexcept {
  char buffer[kMessageBuffer];
  const int length = std::snprintf(buffer, sizeof(buffer), "Assertion failed: %s, file %s, line %d",
                                   OrNull(expression), OrNull(file), line);
  // A message that does not fit is dropped whole rather than cut.
  const bool fits = length >= 0 && static_cast<std::size_t>(length) < sizeof(buffer);
  DispatchAssertion(expression, file, line, fits ? buffer : nullptr);
}

}  // namespace Common
