#pragma once

// A retry policy: a step that reaches the network or another machine asks it
// after every failure whether to try again. The policy may wait or ask the
// user before it answers. Held as std::shared_ptr, so one policy and its
// counters serve every step it was handed to; used by one thread at a time.

#include <string>

#include "core/error/error.h"

namespace EnterpriseInstaller {

class QueryRetry {
 public:
  QueryRetry() = default;
  QueryRetry(const QueryRetry&) = delete;
  QueryRetry& operator=(const QueryRetry&) = delete;
  virtual ~QueryRetry() = default;

  // `key` names what failed (the HTTP file passes the URL), so a policy can
  // count the failures of one thing; true: try the step again.
  virtual bool Retry(const std::string& key, const Common::Error& error) = 0;
};

}  // namespace EnterpriseInstaller
