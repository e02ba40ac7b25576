#include "platform/security/thread_token.h"

#include <utility>

namespace Platform {
namespace {
thread_local ThreadToken tToken;
}

ThreadToken GetThreadTokenSlot() noexcept { return tToken; }

void SetThreadTokenSlot(ThreadToken token) noexcept { tToken = std::move(token); }

}  // namespace Platform
