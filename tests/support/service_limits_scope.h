#pragma once

// Shortened service limits for one test; the process's own come back when
// the scope ends, however the test ends.

#include "net/http/service_limits.h"

namespace TestSupport {

class ServiceLimitsScope {
 public:
  explicit ServiceLimitsScope(const Http::ServiceLimits& limits) : previous_(Http::SetServiceLimitsForTesting(limits)) {}
  ~ServiceLimitsScope() { Http::SetServiceLimitsForTesting(previous_); }
  ServiceLimitsScope(const ServiceLimitsScope&) = delete;
  ServiceLimitsScope& operator=(const ServiceLimitsScope&) = delete;

  void Set(const Http::ServiceLimits& limits) { Http::SetServiceLimitsForTesting(limits); }

 private:
  Http::ServiceLimits previous_;
};

}  // namespace TestSupport
