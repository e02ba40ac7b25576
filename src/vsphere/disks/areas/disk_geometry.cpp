// A disk file's geometry, asked of the virtual disk manager in the
// datacenter that holds the machine's host.

#include <algorithm>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/connection/calls/disk_calls.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/disks/areas/vix_disk_areas.h"
#include "vsphere/records/managed_object_reference.h"
#include "vsphere/vocabulary/vsphere_names.h"
#include "vsphere/conversion/disk_block_replies.h"
#include "vsphere/conversion/reply_values.h"

namespace VirtualWareRaw {
namespace {

// The one datacenter of a standalone host.
constexpr char kEsxDatacenterId[] = "ha-datacenter";

// The location is passed in so that the error names the check that failed; the two callers below
// otherwise raise the same code and text.
Common::Error HostNotFoundError(const Common::ErrorLocation& location) {
  return Common::Error(location, kHostNotFoundErrorCode, Common::GetLocalizedString(Common::Msg::VsphereHostNotFound));
}

}  // namespace

// Walks the inventory from the root folder anew on each call; nothing is cached.
std::vector<HostResource> VixDiskAreas::CollectHosts() {
  // This aliasing form holds the raw pointer without owning it, so nothing is deleted when it
  // goes. It is valid only while the session itself lives.
  const std::shared_ptr<VixSupp> session(std::shared_ptr<VixSupp>(), GetSupp());
  std::vector<HostResource> hosts;
  std::optional<ManagedObjectReference> root = ServiceContentRootFolder(Session());
  // The specs may point at the local root, so it has to stay alive until the call returns. The
  // handler writes straight into hosts.
  RetrieveContents(session, HostResourcesSelectionBuilder::MakeObjectSpecs(root ? &*root : nullptr),
                   HostResourcesSelectionBuilder::MakePropertySpecs(), HostResourcesContentHandler::MakeHandler(&hosts));
  return hosts;
}

// A standalone host keeps the constant datacenter id. On a vCenter the id is found in two steps:
// the machine's runtime host, then that host's record in the collected inventory.
DiskGeometry VixDiskAreas::GetDiskGeometry(const std::string& path) {
  SAFE_ASSERT(GetSupp() && "supp");
  std::string datacenterId = kEsxDatacenterId;
  if (Session().IsVirtualCenter()) {
    const std::optional<ManagedObjectReference> host = ReferenceValue(GetProperty(VirtualMachineNames::kRuntimeHost));
    if (!host || host->Id().empty()) throw HostNotFoundError(COMMON_ERROR_LOCATION);
    const std::string hostId = host->Id();
    const std::vector<HostResource> hosts = CollectHosts();
    // Hosts are matched by exact id, and the first match supplies the datacenter.
    const auto found =
        std::find_if(hosts.begin(), hosts.end(), [&](const HostResource& record) { return record.hostId == hostId; });
    if (found == hosts.end()) throw HostNotFoundError(COMMON_ERROR_LOCATION);
    datacenterId = found->datacenterId;
  }

  TraceLine(Common::TRACE_LEVEL_DEBUG, Common::Format(std::wstring(L"Get disk geometry for '{0}'"), path));
  // Built before the call because it serves twice: the call wrapper uses it for a refusal, and the
  // check below for a reply without a geometry.
  const CallError failed(COMMON_ERROR_LOCATION, kDiskGeometryErrorCode, Common::Msg::VsphereAreasGeometryFailed,
                         kFaultText);
  const std::optional<DiskGeometry> geometry =
      ReadDiskGeometry(Calls::QueryVirtualDiskGeometry(Session(), datacenterId, path, failed));
  // No answer fails as a refusal would, without a cause.
  if (!geometry) throw failed.For(Session(), {});
  return *geometry;
}

}  // namespace VirtualWareRaw
