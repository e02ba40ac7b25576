/*
 * Both constructors fetch the session from the provider, pick one "about" record and copy it
 * through SetServerInfo into strings the client owns, so the getters keep working after the
 * session frees its objects. The trace comes last because it prints the FullName just copied. With
 * no record the strings stay empty and nothing is traced.
 */
#include "vsphere/connection/vix_client_impl.h"

#include <sstream>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

constexpr std::uint32_t kClientTraceCode = 0x49;

void TraceConnected(Common::MessageKey key, const std::string& fullName) {
  Common::TraceEvent(Common::TRACE_LEVEL_DEBUG, kClientTraceCode, 0,
                     Common::Format(std::wstring(Common::GetLocalizedString(key)), fullName));
}

}  // namespace

VixApiVersion ParseApiVersion(const std::string& text) {
  VixApiVersion version;
  std::istringstream in(text);
  char separator = 0;
  in >> version.major;
  // "6.7.3" gives 6, 7, 3 and a fourth part would be left unread; "7.0" ends before a second
  // separator and gives 7, 0, 0.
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
}

VixClientImpl::VixClientImpl(std::shared_ptr<VixSuppProvider> provider, std::string hostId)
    : provider_(std::move(provider)), HostId(std::move(hostId)) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const bool throughVCenter = supp->IsVirtualCenter();
  SAFE_ASSERT(!HostId.empty());
  const ns1__AboutInfo* about = supp->GetServiceContent().about;
  if (throughVCenter) {
    ns1__ManagedObjectReference host;
    host.__item = HostId;
    host.type = TypeNames::kHostSystem;
    // The host's own product replaces the vCenter's. A missing value or one of another type casts
    // to null, and the client then stays without server details instead of showing the vCenter's.
    about = dynamic_cast<const ns1__AboutInfo*>(supp->GetDynamicProperty(host, HostNames::kConfigProduct));
  }
  if (about == nullptr) return;
  SetServerInfo(*about);
  TraceConnected(throughVCenter ? Common::Msg::VsphereConnectedThroughVCenter : Common::Msg::VsphereConnectedTo,
                 FullName);
}

// Asked of the session on each call, so a host client that goes through a vCenter answers true.
bool VixClientImpl::IsVirtualCenter() { return provider_->GetSupp()->IsVirtualCenter(); }

std::string VixClientImpl::GetServerThumbprint() { return provider_->GetSupp()->GetServerThumbprint(); }

void VixClientImpl::SetServerInfo(const ns1__AboutInfo& about) {
  FullName = about.fullName;
  Name = about.name;
  Vendor = about.vendor;
  version_ = about.version + " build-" + about.build;
  ApiVersion = ParseApiVersion(about.apiVersion);
  // Presence alone counts: an empty product name still sets the flag.
  hasLicenseProductName_ = about.licenseProductName != nullptr;
}

}  // namespace VirtualWareRaw
