/*
 * Forwards to the platform's generator and returns its outcome through the safe assertion.
 */
#include "core/system/random.h"

#include "core/error/safe_assert.h"
#include "platform/threading/random.h"

namespace Common {

bool GenerateRandomBytes(void* buffer, std::size_t length) noexcept {
  return SAFE_ASSERT(Platform::GenerateRandomBytes(buffer, length));
}

}  // namespace Common
