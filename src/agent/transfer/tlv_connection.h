#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "agent/pipe/pipe_http_client.h"
#include "agent/records/http_request.h"

// The connection of the agent-core client to the local agent-core service:
// it finds where the service listens (asking the service over its pipe,
// else reading the service's location file) and performs HTTP requests
// there. Failures are TlvErrorException (see each operation); the service is
// only ever reached on this machine's loopback addresses and never through
// a proxy or a redirect, and a request it leaves unanswered ends at the
// service limits (net/http/service_limits.h) as a connection error.
namespace Tlv {

class TlvConnection {
 public:
  virtual ~TlvConnection() = default;
  // The body of a 2xx reply; any other status raises its code (4, 5 or 15)
  // with the body as message and the domain and code of its error document.
  virtual std::string Execute(const tlv_http_request_t& request, const std::string& baseUrl) = 0;
  // The reply whatever its status; raises only when no reply came (code 3,
  // 13 for an unsupported protocol, 12 when aborted).
  virtual tlv_http_response_t Perform(const tlv_http_request_t& request, const std::string& baseUrl) = 0;
  virtual std::string GetLocation() = 0;
  // Discovers the location again; a failure keeps the old one.
  virtual void RefreshLocation() = 0;
  // Ends every request in flight with code 12; later requests wait until
  // all of them have ended.
  virtual void AbortRequests() = 0;
};

// A connection whose location is known: discovery runs at once and its
// failure is raised. An empty pipe path means the default pipe.
std::shared_ptr<TlvConnection> MakeTlvConnection(const std::string& pipePath, std::uint16_t handleLimit,
                                                 PipeHttpClient::Waits waits = PipeHttpClient::DefaultWaits());

}  // namespace Tlv
