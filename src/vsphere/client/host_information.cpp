// What a client reads about its host or server: memory and processors,
// state, time, name and UUID, licences, the config target and the default
// placement of new machines.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/time/date_time.h"
#include "core/time/time_format_win.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/host_client/config_target.h"
#include "vsphere/conversion/host_client/host_values.h"
#include "vsphere/conversion/host_client/licence_features.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/conversion/service_content.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// The value of the object's property; the property error when there is none.
template <class T>
T Required(std::optional<T> value, const std::string& objectId, const std::string& path) {
  // Absence becomes an exception that names the object and the path, so a getter using this helper
  // does not return a made-up value for a property the server left out.
  if (!value) throw MakePropertyError(COMMON_ERROR_LOCATION, objectId, path);
  return std::move(*value);
}

}  // namespace

const std::string& VixClientImpl::GetResourceName() {
  // An empty string marks the name as not yet read. After a successful read the member answers
  // without a request; an empty result is asked for again on the next call.
  if (ResourceName.empty()) ResourceName = QueryResourceName(*provider_->GetSupp());
  return ResourceName;
}

std::string VixClientImpl::QueryResourceName(VixSupp& supp) {
  SAFE_ASSERT(!HostId.empty());
  // Holds because GetResourceName calls this only while its cache is empty; a new caller has to
  // keep to that.
  SAFE_ASSERT(ResourceName.empty());
  std::optional<std::string> name = TextValue(supp.GetDynamicProperty(Ref::Host(HostId), CommonNames::kName));
  // The report names the value as it always has.
  if (!Common::CheckSafeAssert(name.has_value(), "name != nullptr && \"Failed to get host resource name\"", __FILE__,
                               __LINE__)) {
    // The empty result leaves the cache unfilled, so the next GetResourceName tries the server
    // again.
    return {};
  }
  return std::move(*name);
}

const std::string& VixClientImpl::GetHostUuid() {
  // Without a host id no request is made and the stored value, normally empty, is returned. With
  // one, the UUID is read once and kept.
  if (!HostId.empty() && HostUuid.empty()) HostUuid = QueryHostUuid(*provider_->GetSupp());
  return HostUuid;
}

std::string VixClientImpl::QueryHostUuid(VixSupp& supp) {
  SAFE_ASSERT(!HostId.empty());
  SAFE_ASSERT(HostUuid.empty());
  // The UUID is derived from the host's list of physical NICs, so a reply without a usable list
  // gives no UUID.
  std::optional<std::string> uuid =
      UuidFromPhysicalNicsValue(supp.GetDynamicProperty(Ref::Host(HostId), HostNames::kConfigNetworkPnic));
  if (!Common::CheckSafeAssert(uuid.has_value(), "nics != nullptr && \"Failed to get host uuid\"", __FILE__,
                               __LINE__)) {
    return {};
  }
  return std::move(*uuid);
}

std::int64_t VixClientImpl::GetMemoryMB() {
  const ReplyValue value = provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kHardwareMemorySize);
  // Bytes to MiB by integer division, which drops any remainder: 8589934592 / 1048576 = 8192.
  return Required(LongValue(value), HostId, HostNames::kHardwareMemorySize) / 1048576;
}

std::int32_t VixClientImpl::GetCpusSocketsCount() {
  const ReplyValue value =
      provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kHardwareCpuInfoNumCpuPackages);
  // Counts processor packages, not cores: a host with two 16-core processors answers 2.
  return Required(ShortValue(value), HostId, HostNames::kHardwareCpuInfoNumCpuPackages);
}

std::int32_t VixClientImpl::GetCpusThreadsCount() {
  const ReplyValue value =
      provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kHardwareCpuInfoNumCpuThreads);
  // Counts hardware threads: two 16-core processors running two threads per core give 64.
  return Required(ShortValue(value), HostId, HostNames::kHardwareCpuInfoNumCpuThreads);
}

void VixClientImpl::GetCpuInfo(CpuInfo& info) {
  const ReplyValue value = provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kHardwareCpuFeature);
  info = Required(CpuInfoValue(value), HostId, HostNames::kHardwareCpuFeature);
}

std::string VixClientImpl::GetManagementServerIp() {
  SAFE_ASSERT(!HostId.empty());
  // A missing address is an ordinary answer here and becomes an empty string, unlike the hardware
  // values above, which throw.
  return TextValue(provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kSummaryManagementServerIp))
      .value_or(std::string());
}

std::int32_t VixClientImpl::GetConnectionState() {
  SAFE_ASSERT(!HostId.empty());
  const std::optional<HostConnectionState> state = HostConnectionStateValue(
      provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kRuntimeConnectionState));
  // An unreadable state is thrown as a connection error with the host id in its text, since any
  // number returned instead could pass for a real state.
  if (!state) {
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereConnectionStateUnknown)), HostId);
    throw Common::Error(COMMON_ERROR_LOCATION, kConnectErrorCode, text.c_str());
  }
  // Callers receive the enumerator's number, so renumbering HostConnectionState would change what
  // they see.
  return static_cast<std::int32_t>(*state);
}

std::wstring VixClientImpl::GetTickCount() {
  // The result is the server's clock as formatted UTC text, not a count of ticks. A failed call is
  // reported with the server time error.
  const time_t now = Calls::CurrentTime(
      *provider_->GetSupp(),
      CallError(COMMON_ERROR_LOCATION, kServerTimeErrorCode, Common::Msg::VsphereServerTimeFailed));
  std::wstring text;
  Common::TimeFormatWin::Create(0, 2)->Format(Common::DateTime(Common::DateTime::Utc, now, 0), text);
  return text;
}

void VixClientImpl::GetLicensedFeatures(std::vector<std::string>& features) {
  // Tested before the cache, so a client without this capability gets the same error on every
  // call.
  if (!HasLicenseProductName) throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kNotImplementedErrorCode);
  // Only a non-empty list counts as cached; a host with no features is queried again each time.
  if (!LicensedFeatures.empty()) {
    features = LicensedFeatures;
    return;
  }
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  std::vector<std::string> found;
  const std::optional<ManagedObjectReference> licenses = ServiceContentManager(*supp, ServiceManager::License);
  // A vCenter is asked for the licences assigned to this one host, which is why the host id is
  // required. A direct connection reads the licence manager's own list instead.
  if (supp->IsVirtualCenter()) {
    SAFE_ASSERT(!HostId.empty());
    // The manager's own reference where the server names it (a simulator
    // numbers it), else the well-known one.
    ManagedObjectReference manager = Ref::LicenseAssignmentManager();
    if (licenses) {
      if (std::optional<ManagedObjectReference> named =
              ReferenceValue(supp->GetDynamicProperty(*licenses, LicenseNames::kLicenseAssignmentManager)))
        manager = std::move(*named);
    }
    found = AssignedLicenseFeatures(Calls::QueryAssignedLicenses(*supp, manager, HostId, CallError()));
  } else if (licenses) {
    found = LicenseFeaturesValue(supp->GetDynamicProperty(*licenses, LicenseNames::kLicenses));
  }
  // Cache and output are set only after the requests succeed, so an exception changes neither. A
  // direct host that names no licence manager arrives here with an empty list, not an error.
  LicensedFeatures = found;
  features = std::move(found);
}

void VixClientImpl::GetConfigTarget(ConfigTargetInfo& target) {
  // Read once and then copied to each caller, so free space and the lists of datastores and
  // networks are as old as that first read while ConfigTarget holds a value.
  if (!ConfigTarget) ConfigTarget = QueryConfigTarget(*provider_->GetSupp());
  target = *ConfigTarget;
}

ConfigTargetInfo VixClientImpl::QueryConfigTarget(VixSupp& supp) {
  // The config target is reached in steps: the host's parent is its compute resource, which names
  // an environment browser, which is then queried. A missing link throws with the object it was
  // missing from.
  const ManagedObjectReference resource = Required(
      ReferenceValue(supp.GetDynamicProperty(Ref::Host(HostId), CommonNames::kParent)), HostId, CommonNames::kParent);
  const ManagedObjectReference browser =
      Required(ReferenceValue(supp.GetDynamicProperty(resource, CommonNames::kEnvironmentBrowser)), resource.Id(),
               CommonNames::kEnvironmentBrowser);
  // The host id narrows the query, because the browser of a cluster serves all of its hosts.
  return ReadConfigTarget(Calls::QueryConfigTarget(supp, browser, HostId, CallError()), supp.IsVirtualCenter());
}

const DefaultHostAttributes& VixClientImpl::GetDefaultHostAttributes() {
  if (DefaultAttributes) return *DefaultAttributes;
  if (provider_->GetSupp()->IsVirtualCenter()) {
    std::vector<HostResource> hosts;
    EnumHostResources(hosts);
    // The host's own entry supplies the folder, pool and datacenter together, so the three ids
    // belong to the same place. If the host is not listed, the error leaves nothing cached and a
    // later call searches again.
    const auto host = std::find_if(hosts.begin(), hosts.end(), [&](const HostResource& h) { return h.hostId == HostId; });
    if (host == hosts.end()) {
      throw Common::Error(COMMON_ERROR_LOCATION, kHostNotFoundErrorCode,
                          Common::GetLocalizedString(Common::Msg::VsphereHostNotFound));
    }
    DefaultAttributes = DefaultHostAttributes{host->vmFolderId, host->resourcePoolId, host->datacenterId};
  } else {
    // A standalone ESXi host uses these fixed object ids, so no inventory search is needed.
    DefaultAttributes = DefaultHostAttributes{"ha-folder-vm", "ha-root-pool", "ha-datacenter"};
  }
  return *DefaultAttributes;
}

}  // namespace VirtualWareRaw
