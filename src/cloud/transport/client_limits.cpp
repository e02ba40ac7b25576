#include "cloud/transport/client_limits.h"

namespace CloudTransport {
namespace {

// Set by tests before their clients are made; read by every client made after.
ClientLimits& Limits() {
  static ClientLimits limits;
  return limits;
}

}  // namespace

void ApplyClientLimits(Http::Curl::GlobalOptions& options) {
  const ClientLimits& limits = Limits();
  options.SetConnectTimeout(limits.connectTimeoutSeconds);
  options.SetLowSpeedLimit(limits.lowSpeedBytesPerSecond, limits.lowSpeedSeconds);
}

ClientLimits SetClientLimitsForTesting(const ClientLimits& limits) {
  const ClientLimits previous = Limits();
  Limits() = limits;
  return previous;
}

}  // namespace CloudTransport
