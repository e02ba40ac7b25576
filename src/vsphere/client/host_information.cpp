// What a client reads about its host or server: memory and processors,
// state, time, name and UUID, licences, the config target and the default
// placement of new machines.

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "core/time/date_time.h"
#include "core/time/time_format_win.h"
#include "soapH.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/name_uuids.h"
#include "vsphere/conversion/inventory/host_cpu_info.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/records/storage_summary.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

// The host's property as T; the property error when it is missing or of another type.
template <class T>
const T& ReadRequired(VixSupp& supp, const ns1__ManagedObjectReference& object, const std::string& path) {
  const T* value = ValueAs<T>(supp.GetDynamicProperty(object, path));
  if (value == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, object.__item, path);
  return *value;
}

// The keys (not the values) of a licence's "feature" properties.
void CollectLicenseFeatures(const ns1__LicenseManagerLicenseInfo& licence, std::vector<std::string>& features) {
  for (const ns1__KeyAnyValue* property : licence.properties) {
    if (property == nullptr || property->key != "feature") continue;
    const auto* feature = ValueAs<ns1__KeyValue>(property->value);
    if (!SAFE_ASSERT(feature != nullptr && "feature")) continue;
    features.push_back(feature->key);
  }
}

StorageSummary MakeStorageSummary(const ns1__DatastoreSummary& summary) {
  StorageSummary storage;
  if (summary.datastore != nullptr) storage.Id = summary.datastore->__item;
  ConvertStorageSummary(summary, storage);
  return storage;
}

}  // namespace

const std::string& VixClientImpl::GetResourceName() {
  if (ResourceName.empty()) ResourceName = QueryResourceName(*provider_->GetSupp());
  return ResourceName;
}

std::string VixClientImpl::QueryResourceName(VixSupp& supp) {
  SAFE_ASSERT(!HostId.empty());
  SAFE_ASSERT(ResourceName.empty());
  const auto* name = ValueAs<xsd__string>(supp.GetDynamicProperty(Ref::Host(HostId), "name"));
  if (!SAFE_ASSERT(name != nullptr && "Failed to get host resource name")) return {};
  return name->__item;
}

const std::string& VixClientImpl::GetHostUuid() {
  if (!HostId.empty() && HostUuid.empty()) HostUuid = QueryHostUuid(*provider_->GetSupp());
  return HostUuid;
}

std::string VixClientImpl::QueryHostUuid(VixSupp& supp) {
  SAFE_ASSERT(!HostId.empty());
  SAFE_ASSERT(HostUuid.empty());
  const auto* nics =
      ValueAs<ns1__ArrayOfPhysicalNic>(supp.GetDynamicProperty(Ref::Host(HostId), "config.network.pnic"));
  if (!SAFE_ASSERT(nics != nullptr && "Failed to get host uuid")) return {};
  return MakeUuidFromStrings(*nics);
}

std::int64_t VixClientImpl::GetMemoryMB() {
  return ReadRequired<xsd__long>(*provider_->GetSupp(), Ref::Host(HostId), "hardware.memorySize").__item / 1048576;
}

std::int32_t VixClientImpl::GetCpusSocketsCount() {
  return ReadRequired<xsd__short>(*provider_->GetSupp(), Ref::Host(HostId), "hardware.cpuInfo.numCpuPackages").__item;
}

std::int32_t VixClientImpl::GetCpusThreadsCount() {
  return ReadRequired<xsd__short>(*provider_->GetSupp(), Ref::Host(HostId), "hardware.cpuInfo.numCpuThreads").__item;
}

void VixClientImpl::GetCpuInfo(CpuInfo& info) {
  info = MakeCpuInfo(
      ReadRequired<ns1__ArrayOfHostCpuIdInfo>(*provider_->GetSupp(), Ref::Host(HostId), "hardware.cpuFeature"));
}

std::string VixClientImpl::GetManagementServerIp() {
  SAFE_ASSERT(!HostId.empty());
  const auto* address =
      ValueAs<xsd__string>(provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), "summary.managementServerIp"));
  return address != nullptr ? address->__item : std::string();
}

std::int32_t VixClientImpl::GetConnectionState() {
  SAFE_ASSERT(!HostId.empty());
  const auto* state = ValueAs<ns1__HostSystemConnectionState_>(
      provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), "runtime.connectionState"));
  if (state == nullptr) {
    const std::wstring text =
        Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereConnectionStateUnknown)), HostId);
    throw Common::Error(COMMON_ERROR_LOCATION, kConnectErrorCode, text.c_str());
  }
  return static_cast<std::int32_t>(FromNativeHostConnectionState(state->__item));
}

std::wstring VixClientImpl::GetTickCount() {
  const time_t now = Calls::CurrentTime(
      *provider_->GetSupp(),
      CallError(COMMON_ERROR_LOCATION, kServerTimeErrorCode, Common::Msg::VsphereServerTimeFailed));
  std::wstring text;
  Common::TimeFormatWin::Create(0, 2)->Format(Common::DateTime(Common::DateTime::Utc, now, 0), text);
  return text;
}

void VixClientImpl::GetLicensedFeatures(std::vector<std::string>& features) {
  if (!HasLicenseProductName) throw Common::Error::FromCode(COMMON_ERROR_LOCATION, kNotImplementedErrorCode);
  if (!LicensedFeatures.empty()) {
    features = LicensedFeatures;
    return;
  }
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  std::vector<std::string> found;
  const ns1__ManagedObjectReference* licenses = supp->GetServiceContent().licenseManager;
  if (supp->IsVirtualCenter()) {
    SAFE_ASSERT(!HostId.empty());
    // The manager's own reference where the server names it (a simulator
    // numbers it), else the well-known one.
    ManagedObjectReference manager = Ref::LicenseAssignmentManager();
    if (licenses != nullptr) {
      if (const auto* named = ReadReferenceProperty(*supp, *licenses, LicenseNames::kLicenseAssignmentManager))
        manager = Ref::Of(named->type, named->__item);
    }
    const auto assignments = Calls::QueryAssignedLicenses(*supp, manager, HostId, CallError());
    // The report names the reply as it always has.
    Common::CheckSafeAssert(assignments.size() == 1, "response.returnval.size() == 1", __FILE__, __LINE__);
    for (const auto* assignment : assignments) {
      if (assignment == nullptr || !SAFE_ASSERT(assignment->assignedLicense != nullptr)) continue;
      CollectLicenseFeatures(*assignment->assignedLicense, found);
    }
  } else if (licenses != nullptr) {
    if (const auto* list = ValueAs<ns1__ArrayOfLicenseManagerLicenseInfo>(
            supp->GetDynamicProperty(*licenses, LicenseNames::kLicenses))) {
      for (const ns1__LicenseManagerLicenseInfo* licence : list->LicenseManagerLicenseInfo) {
        if (licence != nullptr) CollectLicenseFeatures(*licence, found);
      }
    }
  }
  LicensedFeatures = found;
  features = std::move(found);
}

void VixClientImpl::GetConfigTarget(ConfigTargetInfo& target) {
  if (!ConfigTarget) ConfigTarget = QueryConfigTarget(*provider_->GetSupp());
  target = *ConfigTarget;
}

ConfigTargetInfo VixClientImpl::QueryConfigTarget(VixSupp& supp) {
  const auto& parent = ReadRequired<ns1__ManagedObjectReference>(supp, Ref::Host(HostId), "parent");
  const ManagedObjectReference resource = Ref::Of(parent.type, parent.__item);
  const auto& found = ReadRequired<ns1__ManagedObjectReference>(supp, resource, "environmentBrowser");
  const ManagedObjectReference browser = Ref::Of(found.type, found.__item);
  const auto* target = Calls::QueryConfigTarget(supp, browser, HostId, CallError());

  ConfigTargetInfo info;
  if (target == nullptr) return info;
  for (const ns1__VirtualMachineDatastoreInfo* entry : target->datastore) {
    if (entry != nullptr && entry->datastore != nullptr && entry->datastore->datastore != nullptr) {
      info.datastores.push_back(MakeStorageSummary(*entry->datastore));
    }
  }
  for (const ns1__VirtualMachineNetworkInfo* entry : target->network) {
    if (entry != nullptr && entry->network != nullptr && entry->network->network != nullptr) {
      info.networks.emplace_back(entry->network->network->__item, entry->network->name);
    }
  }
  if (supp.IsVirtualCenter()) {
    for (const ns1__DistributedVirtualPortgroupInfo* entry : target->distributedVirtualPortgroup) {
      if (entry == nullptr || entry->portgroup == nullptr) continue;
      info.portGroups.push_back({entry->portgroup->__item, entry->portgroupKey, entry->portgroupName,
                                 entry->switchUuid, entry->switchName, entry->uplinkPortgroup});
    }
  }
  return info;
}

const DefaultHostAttributes& VixClientImpl::GetDefaultHostAttributes() {
  if (DefaultAttributes) return *DefaultAttributes;
  if (provider_->GetSupp()->IsVirtualCenter()) {
    std::vector<HostResource> hosts;
    EnumHostResources(hosts);
    const auto host = std::find_if(hosts.begin(), hosts.end(), [&](const HostResource& h) { return h.hostId == HostId; });
    if (host == hosts.end()) {
      throw Common::Error(COMMON_ERROR_LOCATION, kHostNotFoundErrorCode,
                          Common::GetLocalizedString(Common::Msg::VsphereHostNotFound));
    }
    DefaultAttributes = DefaultHostAttributes{host->vmFolderId, host->resourcePoolId, host->datacenterId};
  } else {
    DefaultAttributes = DefaultHostAttributes{"ha-folder-vm", "ha-root-pool", "ha-datacenter"};
  }
  return *DefaultAttributes;
}

}  // namespace VirtualWareRaw
