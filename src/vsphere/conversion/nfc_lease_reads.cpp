/*
 * Follows an NFC lease through its properties. NfcLeaseStatusRequestImpl builds the filter for the
 * state and error, ReadNfcLeaseStatus interprets the reply to it, and ReadNfcLeaseInfo fetches the
 * lease's info by a live read of its own.
 */
#include "vsphere/conversion/nfc_lease_reads.h"

#include "core/error/safe_assert.h"
#include "soapH.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/records/property_accessor.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The specs are members that point at one another and at the two flags. A copy would still point
// into the object it was copied from, so copying is deleted, and the filter is valid only as long
// as this object lives.
class NfcLeaseStatusRequestImpl final : public NfcLeaseStatusRequest {
 public:
  explicit NfcLeaseStatusRequestImpl(ManagedObjectReference& lease) {
    property_.type = lease.type;
    property_.all = &all_;
    property_.pathSet = {HttpNfcLeaseNames::kError, HttpNfcLeaseNames::kState};
    object_.obj = &lease;
    object_.skip = &skip_;
    filter_.propSet.push_back(&property_);
    filter_.objectSet.push_back(&object_);
  }
  NfcLeaseStatusRequestImpl(const NfcLeaseStatusRequestImpl&) = delete;
  NfcLeaseStatusRequestImpl& operator=(const NfcLeaseStatusRequestImpl&) = delete;

  ns1__PropertyFilterSpec& Filter() override { return filter_; }

 private:
  bool all_ = false;
  bool skip_ = false;
  ns1__PropertySpec property_;
  ns1__ObjectSpec object_;
  ns1__PropertyFilterSpec filter_;
};

}  // namespace

std::unique_ptr<NfcLeaseStatusRequest> MakeNfcLeaseStatusRequest(ManagedObjectReference& lease) {
  return std::make_unique<NfcLeaseStatusRequestImpl>(lease);
}

std::optional<NfcLeaseStatus> ReadNfcLeaseStatus(const std::vector<ns1__ObjectContent*>& reply) {
  // The report names the reply as it always has.
  if (!Common::CheckSafeAssert(reply.size() == 1, "propResult.returnval.size() == 1", __FILE__, __LINE__) ||
      reply.front() == nullptr) {
    return std::nullopt;
  }
  NfcLeaseStatus status;
  const auto accessor = CreateStaticVixAccessor(reply.front()->propSet);
  const auto* state = detail::ValueAs<ns1__HttpNfcLeaseState_>(accessor->GetProperty(HttpNfcLeaseNames::kState));
  // While the lease is initializing the error is not looked at, so the status carries no fault.
  if (state != nullptr && state->__item == ns1__HttpNfcLeaseState__initializing) {
    status.initializing = true;
    return status;
  }
  const auto* fault = detail::ValueAs<ns1__LocalizedMethodFault>(accessor->GetProperty(HttpNfcLeaseNames::kError));
  // No fault and not initializing is all this status says; the lease's other states are not told
  // apart here.
  if (fault == nullptr) return status;
  NfcLeaseFault& read = status.fault.emplace();
  read.message = fault->localizedMessage != nullptr ? Utf8ToWide(*fault->localizedMessage) : L"";
  // The gSOAP type number identifies the fault's class; 0 stands for a fault without detail.
  read.typeId = static_cast<std::uint32_t>(fault->fault != nullptr ? fault->fault->soap_type() : 0);
  return status;
}

std::optional<NfcLeaseInfo> ReadNfcLeaseInfo(VixSupp& session, const ManagedObjectReference& lease) {
  const auto* info =
      detail::ValueAs<ns1__HttpNfcLeaseInfo>(session.GetDynamicProperty(lease, HttpNfcLeaseNames::kInfo));
  if (info == nullptr) return std::nullopt;
  NfcLeaseInfo read;
  read.entity = ReferenceValue(info->entity);
  // Sized up front so that a null entry leaves an empty record in its place and the other entries
  // keep the server's positions.
  read.deviceUrls.assign(info->deviceUrl.size(), {});
  for (std::size_t index = 0; index < info->deviceUrl.size(); ++index) {
    const ns1__HttpNfcLeaseDeviceUrl* device = info->deviceUrl[index];
    if (device != nullptr) read.deviceUrls[index] = {device->key, device->importKey, device->url};
  }
  return read;
}

}  // namespace VirtualWareRaw
