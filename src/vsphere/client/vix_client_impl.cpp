/*
 * Builds clients over a shared session provider and answers their questions about the server, its
 * roles, its hosts and its machines. Construction copies the server's product facts into fields,
 * and the API version parsed there goes to a newly made machine view holder, so the facts must be
 * set before the holder is made. A client from GetHostClient shares its maker's provider and
 * holder, so both work on one machine view.
 */
#include "vsphere/client/vix_client_impl.h"

#include <sstream>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/system/guid.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/host_client/server_settings.h"
#include "vsphere/conversion/inventory/host_resources_view.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

void TraceConnected(Common::MessageKey key, const std::string& fullName) {
  TraceLine(Common::TRACE_LEVEL_DEBUG,
            Common::Format(std::wstring(Common::GetLocalizedString(key)), fullName));
}

}  // namespace

VixApiVersion ParseApiVersion(const std::string& text) {
  VixApiVersion version;
  std::istringstream in(text);
  char separator = 0;
  in >> version.major;
  // Each early return spells out the zeros for the parts not read. "6.7" gives 6, 7, 0 because no
  // second separator follows, and "7.x" gives 7, 0, 0 because the failed read of the minor number
  // also fails the next one. Text after the third number is ignored.
  if (!(in >> separator) || separator != '.') return {version.major, 0, 0};
  in >> version.minor;
  if (!(in >> separator) || separator != '.') return {version.major, version.minor, 0};
  in >> version.patch;
  return version;
}

VixClientImpl::VixClientImpl(std::shared_ptr<VixSuppProvider> provider) : provider_(std::move(provider)) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  SAFE_ASSERT(supp->IsVirtualCenter());
  // Without product facts the name fields stay empty and ApiVersion keeps its initial value, which
  // the holder below then receives.
  if (const std::optional<ServerAbout> about = ServiceContentAbout(*supp)) {
    SetServerInfo(*about);
    TraceConnected(Common::Msg::VsphereConnectedTo, FullName);
  }
  holder_ = std::make_shared<MachinesViewUpdateHolder>(ApiVersion);
}

VixClientImpl::VixClientImpl(std::shared_ptr<VixSuppProvider> provider, std::string hostId,
                             std::shared_ptr<MachinesViewUpdateHolder> holder)
    : provider_(std::move(provider)), HostId(std::move(hostId)), holder_(std::move(holder)) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const bool throughVCenter = supp->IsVirtualCenter();
  SAFE_ASSERT(!HostId.empty());
  std::optional<ServerAbout> about = ServiceContentAbout(*supp);
  // Through a vCenter the service content describes the vCenter itself, so the host's own product
  // replaces it. If the host gives none, the facts stay empty instead of showing the vCenter's.
  if (throughVCenter) about = AboutValue(supp->GetDynamicProperty(Ref::Host(HostId), HostNames::kConfigProduct));
  if (about) {
    SetServerInfo(*about);
    TraceConnected(throughVCenter ? Common::Msg::VsphereConnectedThroughVCenter : Common::Msg::VsphereConnectedTo,
                   FullName);
  }
  // A holder handed in was built with the API version of the client that made it, which can differ
  // from this host's.
  if (!holder_) holder_ = std::make_shared<MachinesViewUpdateHolder>(ApiVersion);
}

bool VixClientImpl::IsVirtualCenter() { return provider_->GetSupp()->IsVirtualCenter(); }

std::string VixClientImpl::GetServerThumbprint() { return provider_->GetSupp()->GetServerThumbprint(); }

void VixClientImpl::SetServerInfo(const ServerAbout& about) {
  FullName = about.fullName;
  Name = about.name;
  Vendor = about.vendor;
  // Version "6.7.0" and build "123" become "6.7.0 build-123".
  version_ = about.version + " build-" + about.build;
  ApiVersion = ParseApiVersion(about.apiVersion);
  HasLicenseProductName = about.hasLicenseProductName;
  // Only text that parses as a GUID is stored, and in the form ToString gives, so differently
  // written UUIDs come out alike. Otherwise HostUuid keeps its value.
  if (about.instanceUuid && Core::ParseGuidText(about.instanceUuid->c_str())) {
    HostUuid = Core::ToGuid(*about.instanceUuid).ToString();
  }
}

std::string VixClientImpl::GetRootFolderId() {
  const std::optional<ManagedObjectReference> root = ServiceContentRootFolder(*provider_->GetSupp());
  return root ? root->Id() : std::string();
}

void VixClientImpl::GetMachinesView(MachinesView& view, std::uint32_t waitSeconds) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // The reset must come before the update, so that the first update after a new login starts from
  // a cleared holder and not from state gathered under the former one.
  if (supp->TakeRelogonFlag()) holder_->Reset();
  holder_->Update(supp, waitSeconds);
  view = holder_->GetView();
  CleanUpMachinesView(view);
}

void VixClientImpl::GetRoles(RoleMap& roles) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const std::optional<ManagedObjectReference> manager = ServiceContentManager(*supp, ServiceManager::Authorization);
  // With no authorization manager or no role list, the caller's map is left as it was.
  if (!manager) return;
  const std::optional<std::vector<RoleDefinition>> list =
      RoleListValue(supp->GetDynamicProperty(*manager, CustomFieldNames::kRoleList));
  if (!list) return;
  RoleMap found;
  for (const RoleDefinition& role : *list) {
    // The lookup makes the entry, so a role without privileges is still listed. Two definitions of
    // one id are merged: {a} and {b} give {a, b}.
    std::set<std::string>& privileges = found[role.roleId];
    privileges.insert(role.privileges.begin(), role.privileges.end());
  }
  roles = std::move(found);
}

void VixClientImpl::EnumHostResources(std::vector<HostResource>& hosts) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // Cleared before the request, so a failed retrieval does not leave hosts from an earlier call in
  // the list.
  hosts.clear();
  std::optional<ManagedObjectReference> root = ServiceContentRootFolder(*supp);
  // The object specs are given a pointer into the local root, or null when there is none, so root
  // has to live until the retrieval returns.
  RetrieveContents(supp, HostResourcesSelectionBuilder::MakeObjectSpecs(root ? &*root : nullptr),
                   HostResourcesSelectionBuilder::MakePropertySpecs(), HostResourcesContentHandler::MakeHandler(&hosts));
}

std::unique_ptr<VixClient> VixClientImpl::GetHostClient(const std::string& hostId) {
  return std::make_unique<VixClientImpl>(provider_, hostId, holder_);
}

}  // namespace VirtualWareRaw
