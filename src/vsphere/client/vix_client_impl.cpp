#include "vsphere/client/vix_client_impl.h"

#include <sstream>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/system/guid.h"
#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory/view_values.h"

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
  if (!(in >> separator) || separator != '.') return {version.major, 0, 0};
  in >> version.minor;
  if (!(in >> separator) || separator != '.') return {version.major, version.minor, 0};
  in >> version.patch;
  return version;
}

VixClientImpl::VixClientImpl(std::shared_ptr<VixSuppProvider> provider) : provider_(std::move(provider)) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  SAFE_ASSERT(supp->IsVirtualCenter());
  if (const ns1__AboutInfo* about = supp->GetServiceContent().about) {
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
  const ns1__AboutInfo* about = supp->GetServiceContent().about;
  if (throughVCenter) {
    about = detail::ValueAs<ns1__AboutInfo>(supp->GetDynamicProperty(Ref::Host(HostId), "config.product"));
  }
  if (about != nullptr) {
    SetServerInfo(*about);
    TraceConnected(throughVCenter ? Common::Msg::VsphereConnectedThroughVCenter : Common::Msg::VsphereConnectedTo,
                   FullName);
  }
  if (!holder_) holder_ = std::make_shared<MachinesViewUpdateHolder>(ApiVersion);
}

bool VixClientImpl::IsVirtualCenter() { return provider_->GetSupp()->IsVirtualCenter(); }

std::string VixClientImpl::GetServerThumbprint() { return provider_->GetSupp()->GetServerThumbprint(); }

void VixClientImpl::SetServerInfo(const ns1__AboutInfo& about) {
  FullName = about.fullName;
  Name = about.name;
  Vendor = about.vendor;
  version_ = about.version + " build-" + about.build;
  ApiVersion = ParseApiVersion(about.apiVersion);
  HasLicenseProductName = about.licenseProductName != nullptr;
  if (about.instanceUuid != nullptr && Core::ParseGuidText(about.instanceUuid->c_str())) {
    HostUuid = Core::ToGuid(*about.instanceUuid).ToString();
  }
}

std::string VixClientImpl::GetRootFolderId() { return provider_->GetSupp()->GetServiceContent().rootFolder->__item; }

void VixClientImpl::GetMachinesView(MachinesView& view, std::uint32_t waitSeconds) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  if (supp->TakeRelogonFlag()) holder_->Reset();
  holder_->Update(supp, waitSeconds);
  view = holder_->GetView();
  CleanUpMachinesView(view);
}

void VixClientImpl::GetRoles(RoleMap& roles) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const ns1__ManagedObjectReference* manager = supp->GetServiceContent().authorizationManager;
  if (manager == nullptr) return;
  const auto* list = detail::ValueAs<ns1__ArrayOfAuthorizationRole>(supp->GetDynamicProperty(*manager, "roleList"));
  if (list == nullptr) return;
  RoleMap found;
  for (const ns1__AuthorizationRole* role : list->AuthorizationRole) {
    if (role == nullptr) continue;
    std::set<std::string>& privileges = found[role->roleId];
    privileges.insert(role->privilege.begin(), role->privilege.end());
  }
  roles = std::move(found);
}

void VixClientImpl::EnumHostResources(std::vector<HostResource>& hosts) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  ns1__ManagedObjectReference* root = supp->GetServiceContent().rootFolder;
  hosts.clear();
  RetrieveContents(supp, HostResourcesSelectionBuilder::MakeObjectSpecs(root),
                   HostResourcesSelectionBuilder::MakePropertySpecs(), HostResourcesContentHandler::MakeHandler(&hosts));
}

std::unique_ptr<VixClient> VixClientImpl::GetHostClient(const std::string& hostId) {
  return std::make_unique<VixClientImpl>(provider_, hostId, holder_);
}

}  // namespace VirtualWareRaw
