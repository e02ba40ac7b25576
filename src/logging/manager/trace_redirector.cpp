/*
 * Lends out one back end under a use count that starts at 1 for the owner. Each successful Acquire
 * needs one Release, and the owner must uninstall before destruction, which asserts that no use
 * and no back end remain.
 */
#include "logging/manager/trace_redirector.h"

#include "core/error/safe_assert.h"
#include "logging/backends/backend.h"

namespace Logging {

TraceRedirector::~TraceRedirector() {
  SAFE_ASSERT(usage_ == 0);
  SAFE_ASSERT(backend_ == nullptr);
}

Backend* TraceRedirector::Acquire() {
  std::lock_guard<std::mutex> hold(lock_);
  if (!backend_) return nullptr;
  ++usage_;
  return backend_.get();
}

void TraceRedirector::Release() {
  // Declared outside the locked block, so the back end's destructor runs after the mutex has been
  // released.
  std::unique_ptr<Backend> last;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!backend_) return;
    --usage_;
    SAFE_ASSERT(usage_ >= 0);
    if (usage_ <= 0) {
      usage_ = 0;
      last = std::move(backend_);
    }
  }
}

bool TraceRedirector::InstallRedirector(std::unique_ptr<Backend> backend) {
  std::lock_guard<std::mutex> hold(lock_);
  if (backend_ || !backend) return false;
  backend_ = std::move(backend);
  usage_ = 1;
  return true;
}

}  // namespace Logging
