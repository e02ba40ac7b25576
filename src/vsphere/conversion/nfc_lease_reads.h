#pragma once

// An HTTP NFC lease's properties read into plain records
// (records/nfc_lease_records.h).

#include <memory>
#include <optional>
#include <vector>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/records/nfc_lease_records.h"

class ns1__PropertyFilterSpec;
class ns1__ObjectContent;

namespace VirtualWareRaw {

// The request of the lease's "error" and "state" (no other property), for
// RetrieveProperties; the lease must outlive it.
class NfcLeaseStatusRequest {
 public:
  virtual ~NfcLeaseStatusRequest() = default;
  virtual ns1__PropertyFilterSpec& Filter() = 0;
};

std::unique_ptr<NfcLeaseStatusRequest> MakeNfcLeaseStatusRequest(ManagedObjectReference& lease);

// The status in the request's reply, the lease's one returned object; a
// property without a value reads as absent. None when the reply holds no
// object, or more than one, which is reported.
std::optional<NfcLeaseStatus> ReadNfcLeaseStatus(const std::vector<ns1__ObjectContent*>& reply);

// The lease's "info", read live; none when the lease has none.
std::optional<NfcLeaseInfo> ReadNfcLeaseInfo(VixSupp& session, const ManagedObjectReference& lease);

}  // namespace VirtualWareRaw
