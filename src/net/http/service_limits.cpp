/*
 * Fills the unset limits of a transfer policy from one process-wide set guarded by a mutex.
 */
#include "net/http/service_limits.h"

#include <mutex>

namespace Http {
namespace {

// Read by transfers on any thread; replaced only by tests.
std::mutex limitsLock;
ServiceLimits limits;

ServiceLimits CurrentLimits() {
  std::lock_guard<std::mutex> hold(limitsLock);
  return limits;
}

}  // namespace

TransferPolicy WithServiceLimits(TransferPolicy policy) {
  // A copy taken under the lock keeps all the limits below from the same set, even if another
  // thread replaces it meanwhile.
  const ServiceLimits current = CurrentLimits();
  if (policy.connectTimeoutSeconds == 0) policy.connectTimeoutSeconds = current.connectTimeoutSeconds;
  if (policy.timeoutSeconds == 0) policy.timeoutSeconds = current.timeoutSeconds;
  // The time decides for the pair: a policy with speed 500 and time 0 gets both defaults, 1 and
  // 30, and loses its 500.
  if (policy.lowSpeedSeconds == 0) {
    policy.lowSpeedBytesPerSecond = current.lowSpeedBytesPerSecond;
    policy.lowSpeedSeconds = current.lowSpeedSeconds;
  }
  return policy;
}

ServiceLimits SetServiceLimitsForTesting(const ServiceLimits& replacement) {
  std::lock_guard<std::mutex> hold(limitsLock);
  const ServiceLimits previous = limits;
  limits = replacement;
  return previous;
}

}  // namespace Http
