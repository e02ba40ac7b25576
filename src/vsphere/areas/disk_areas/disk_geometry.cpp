// A disk file's geometry, asked of the virtual disk manager in the
// datacenter that holds the machine's host.

#include <algorithm>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/areas/disk_areas/vix_disk_areas.h"
#include "vsphere/collector/property_collector.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kGeometryTraceCode = 73;
// The one datacenter of a standalone host.
constexpr char kEsxDatacenterId[] = "ha-datacenter";

// Covers both ways the host lookup in GetDiskGeometry can fail: the machine names no host, or the
// collected records do not hold it. The location is passed in so that the error points at the
// throwing line and not at this helper.
Common::Error HostNotFoundError(const Common::ErrorLocation& location) {
  return Common::Error(location, kHostNotFoundErrorCode, Common::GetLocalizedString(Common::Msg::VsphereHostNotFound));
}

}  // namespace

std::vector<HostResource> VixDiskAreas::CollectHosts() {
  // Built with an empty owner, so this pointer has no use count and never deletes the session, nor
  // does it keep the session alive.
  const std::shared_ptr<VixSupp> session(std::shared_ptr<VixSupp>(), GetSupp());
  std::vector<HostResource> hosts;
  // The handler fills the local vector through its address, so it must not run after this method
  // returns.
  RetrieveContents(session, HostResourcesSelectionBuilder::MakeObjectSpecs(Session().GetServiceContent().rootFolder),
                   HostResourcesSelectionBuilder::MakePropertySpecs(), HostResourcesContentHandler::MakeHandler(&hosts));
  return hosts;
}

// A standalone host needs no lookup, as its datacenter id is fixed. On a vCenter the id is found
// in two steps: the machine's runtime host, then the collected record with the same host id.
DiskGeometry VixDiskAreas::GetDiskGeometry(const std::string& path) {
  SAFE_ASSERT(GetSupp() && "supp");
  std::string datacenterId = kEsxDatacenterId;
  if (Session().IsVirtualCenter()) {
    const auto* host = detail::ValueAs<ns1__ManagedObjectReference>(GetProperty(VirtualMachineNames::kRuntimeHost));
    if (host == nullptr || host->__item.empty()) throw HostNotFoundError(COMMON_ERROR_LOCATION);
    // Copied before CollectHosts sends further requests, so the comparison does not depend on the
    // property value staying alive.
    const std::string hostId = host->__item;
    const std::vector<HostResource> hosts = CollectHosts();
    const auto found =
        std::find_if(hosts.begin(), hosts.end(), [&](const HostResource& record) { return record.hostId == hostId; });
    if (found == hosts.end()) throw HostNotFoundError(COMMON_ERROR_LOCATION);
    datacenterId = found->datacenterId;
  }

  ManagedObjectReference datacenter(TypeNames::kDatacenter, datacenterId);
  ns1__QueryVirtualDiskGeometryRequestType request;
  request._USCOREthis = Session().GetServiceContent().virtualDiskManager;
  request.name = path;
  // The request holds only the address of the local reference, which therefore has to live until
  // the call is over.
  request.datacenter = &datacenter;
  Common::TraceEvent(1, kGeometryTraceCode, 0, Common::Format(std::wstring(L"Get disk geometry for '{0}'"), path));
  _ns1__QueryVirtualDiskGeometryResponse response;
  const Common::Error error = Session().Call(&VimBindingProxy::QueryVirtualDiskGeometry, &request, response,
                                             CreateSoapFaultControl(0, 1));
  // A reply without a geometry fails like a refused call, but then there is no underlying error to
  // attach as the cause.
  if (error.IsSet() || response.returnval == nullptr) {
    const std::wstring text = Common::Format(
        std::wstring(Common::GetLocalizedString(Common::Msg::VsphereAreasGeometryFailed)), Session().GetLastFaultText());
    Common::Error failure(COMMON_ERROR_LOCATION, kDiskGeometryErrorCode, text.c_str());
    if (error.IsSet()) failure.SetCause(error);
    throw failure;
  }
  return {response.returnval->cylinder, response.returnval->head, response.returnval->sector};
}

}  // namespace VirtualWareRaw
