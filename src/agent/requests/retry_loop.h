#pragma once
#include <functional>

#include "agent/records/http_request.h"
#include "agent/requests/retry_clock.h"

// The one retry loop every REST call of the library runs in.
namespace Tlv {

inline constexpr std::uint32_t kRetryPauseMs = 500;

// What the loop asks of the client whose call it repeats.
class RetryTarget {
 public:
  virtual ~RetryTarget() = default;
  virtual bool HasConnection() = 0;
  virtual bool IsConnected() = 0;  // connected in some mode
  virtual void Reconnect() = 0;
  virtual void RefreshAccessToken() = 0;
};

// Runs the operation until it succeeds. A connection error is answered by
// one reconnect and one more run, a 401 (but an agent's dependency error) by
// one token refresh and one more run; a 4xx or an abort is raised at once;
// other failures are tried again after 500 ms pauses until the policy's time
// is up, its callback refuses or the calling thread's call is cancelled
// (core/threading/call_cancellation.h). Exceptions other than
// TlvErrorException pass through.
void RunWithRetries(const std::function<void()>& operation, const RetryPolicy& policy, RetryTarget& target,
                    RetryClock& clock);

}  // namespace Tlv
