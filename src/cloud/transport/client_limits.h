#pragma once

// The limits every client of the cloud library puts on its transfers: a
// connect time-out and a low-speed abort, so that a peer that accepts and
// then stays silent cannot hang an unattended run.

#include "net/http/global_options.h"

namespace CloudTransport {

struct ClientLimits {
  int connectTimeoutSeconds = 20;
  // Below 1 byte a second for 30 seconds in a row the transfer is given up.
  int lowSpeedBytesPerSecond = 1;
  int lowSpeedSeconds = 30;
};

void ApplyClientLimits(Http::Curl::GlobalOptions& options);

// Replaces the limits of the process (for tests that cannot wait half a
// minute); returns the previous ones.
ClientLimits SetClientLimitsForTesting(const ClientLimits& limits);

}  // namespace CloudTransport
