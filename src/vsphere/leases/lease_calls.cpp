/*
 * Sends the renewal and the release of a lease through a given session and builds the two errors
 * that tell why a lease cannot be relied on. Both calls log the lease id first, so it is on record
 * even when the call throws. The error makers return their error without throwing it;
 * VixLeaseKeeper::GetLeaseStatus adds the refusal as its cause and hands it out as the status.
 */
#include "vsphere/leases/lease_calls.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/disk_calls.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/leases/lease_extra_log.h"

namespace VirtualWareRaw {
void VixRenewLease(VixSupp& session, const std::string& leaseId) {
  LogExtra("VixRenewLease LeaseID " + leaseId);
  Calls::RenewLease(session, leaseId, CallError());
}

void VixReleaseLease(VixSupp& session, const std::string& leaseId) {
  LogExtra("VixReleaseLease LeaseID " + leaseId);
  Calls::ReleaseLease(session, leaseId, CallError());
}

Common::Error MakeLeaseNotControlledError(const Common::ErrorLocation& location, const std::string& leaseId) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereLeaseNotControlled)), leaseId);
  return Common::Error(location, kLeaseNotControlledErrorCode, text.c_str());
}

Common::Error MakeLeaseNotRenewedError(const Common::ErrorLocation& location, const std::string& leaseId,
                                       std::int32_t timeoutSeconds) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereLeaseNotRenewed)), leaseId, static_cast<long long>(timeoutSeconds));
  return Common::Error(location, kLeaseNotRenewedErrorCode, text.c_str());
}

}  // namespace VirtualWareRaw
