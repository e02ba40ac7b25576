#pragma once

// How long a client of a service waits on its peer: the HTTP transport's
// REST clients and the agent's own transports. 20 s to connect (TLS
// handshake included), 120 s for the whole request, and no more than 30 s
// in a row below 1 byte a second, so a peer that accepts and then says
// nothing gives up well before the whole-request limit. Each limit a
// client's policy leaves at 0 is taken from here; the downloads of
// installation files set their own, since a large file may take as long as
// it needs.

#include "net/http/transfer_policy.h"

namespace Http {

struct ServiceLimits {
  int connectTimeoutSeconds = 20;
  int timeoutSeconds = 120;
  int lowSpeedBytesPerSecond = 1;
  int lowSpeedSeconds = 30;
};

// The policy with each limit it leaves at 0 (the low-speed pair when its
// time is 0) taken from the process's service limits.
TransferPolicy WithServiceLimits(TransferPolicy policy);

// Replaces the process's limits for the transfers that start afterwards
// (tests cannot wait half a minute); returns the previous ones.
ServiceLimits SetServiceLimitsForTesting(const ServiceLimits& limits);

}  // namespace Http
