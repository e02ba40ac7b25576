/*
 * Keeps one token per thread; the peeked pointer takes no share and lasts only while something
 * owns the token.
 */
#include "platform/security/thread_token.h"

#include <utility>

namespace Platform {
namespace {
thread_local ThreadToken tToken;
}

ThreadToken GetThreadTokenSlot() noexcept { return tToken; }

const void* PeekThreadTokenSlot() noexcept { return tToken.get(); }

void SetThreadTokenSlot(ThreadToken token) noexcept { tToken = std::move(token); }

}  // namespace Platform
