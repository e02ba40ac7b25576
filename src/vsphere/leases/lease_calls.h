#pragma once

// The two vim25 calls on a disk-manager lease, each under a fault control of
// no re-attempt and one re-log-in. Both raise the call's error as it is.

#include <cstdint>
#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

class VixSupp;

void VixRenewLease(VixSupp& session, const std::string& leaseId);
void VixReleaseLease(VixSupp& session, const std::string& leaseId);

// Lease errors of the keeper's status answer; the refused renewal is the cause.
// 0x53015E: the keeper does not hold the lease.
Common::Error MakeLeaseNotControlledError(const Common::ErrorLocation& location, const std::string& leaseId);
// 0x53015F: the lease was not renewed within its time-out.
Common::Error MakeLeaseNotRenewedError(const Common::ErrorLocation& location, const std::string& leaseId,
                                       std::int32_t timeoutSeconds);

}  // namespace VirtualWareRaw
