/*
 * Ties a shared TimeoutImpl to its owner's lifetime. Start follows make_shared because it needs
 * shared_from_this; Stop precedes the wait so that nothing fires later.
 */
#include "core/threading/timeout.h"

#include "core/threading/timeout_impl.h"

namespace Common {

Timeout::Timeout(ThreadFunction callback, void* context, std::uint32_t milliseconds, bool asynchronous)
    : Impl(std::make_shared<TimeoutImpl>(callback, context, asynchronous)) {
  Impl->Start(milliseconds);
}

Timeout::~Timeout() {
  Impl->Stop();
  Impl->WaitForCompletion();
}

}  // namespace Common
