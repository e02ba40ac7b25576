// The client's view of its host's networking: the networks it sees, its
// standard switches (added and removed by name), every switch with its
// uplinks, port groups and VMkernel adapters, and the NICs themselves.

#include <optional>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/client/vix_network.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/distributed_switches.h"
#include "vsphere/conversion/inventory/view_values.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

using detail::ValueAs;

class VixNetworkImpl final : public VixNetwork {
 public:
  VixNetworkImpl(std::string id, std::string name) : Id(std::move(id)), Name(std::move(name)) {
    SAFE_ASSERT(!Id.empty() && !Name.empty());
  }
  const std::string& GetId() override { return Id; }
  std::string GetName() override { return Name; }

 private:
  std::string Id;
  std::string Name;
};

const ns1__HostNetworkInfo& ReadNetworkInfo(VixSupp& supp, const ns1__ManagedObjectReference& host) {
  const auto* network = ValueAs<ns1__HostNetworkInfo>(supp.GetDynamicProperty(host, HostNames::kConfigNetwork));
  if (network == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, host.__item, HostNames::kConfigNetwork);
  return *network;
}

template <class Record>
const Record* FindByKey(const std::vector<Record>& records, const std::string& key) {
  for (const Record& record : records) {
    if (record.Key == key) return &record;
  }
  return nullptr;
}

void AddPhysicalNics(VirtualSwitchInfo& info, const std::vector<std::string>& keys,
                     const std::vector<PhysicalNicInfo>& nics) {
  for (const std::string& key : keys) {
    if (const PhysicalNicInfo* nic = FindByKey(nics, key)) info.PhysicalNics.push_back(*nic);
  }
}

VirtualSwitchInfo MakeStandardSwitch(const ns1__HostVirtualSwitch& standard, const std::vector<PhysicalNicInfo>& pnics,
                                     const std::vector<VirtualNicInfo>& vnics,
                                     const std::vector<PortGroupInfo>& groups) {
  VirtualSwitchInfo info;
  info.Key = standard.key;
  info.Name = standard.name;
  info.Kind = VirtualSwitchKind::Standard;
  AddPhysicalNics(info, standard.pnic, pnics);
  for (const std::string& key : standard.portgroup) {
    const PortGroupInfo* group = FindByKey(groups, key);
    if (group == nullptr) continue;
    info.PortGroups.push_back({group->Key, group->Name});
    for (VirtualNicInfo& nic : SelectVirtualNics(vnics, group->Ports)) info.VirtualNics.push_back(std::move(nic));
  }
  return info;
}

}  // namespace

const ns1__ManagedObjectReference* VixClientImpl::NetworkSystem(VixSupp& supp) {
  return ReadReferenceProperty(supp, Ref::Host(HostId), HostManagerNames::kConfigManagerNetworkSystem);
}

std::unique_ptr<VixNetwork> CreateVixNetwork(std::string id, std::string name) {
  return std::make_unique<VixNetworkImpl>(std::move(id), std::move(name));
}

void VixClientImpl::EnumVirtualNetworks(std::vector<std::string>& networks) {
  SAFE_ASSERT(!HostId.empty());
  std::vector<std::string> ids;
  const auto* references = ValueAs<ns1__ArrayOfManagedObjectReference>(
      provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kNetwork));
  if (SAFE_ASSERT(references != nullptr && "Failed to enum virtual networks")) {
    for (const ns1__ManagedObjectReference* reference : references->ManagedObjectReference) {
      if (reference != nullptr) ids.push_back(reference->__item);
    }
  }
  networks.swap(ids);
}

std::unique_ptr<VixNetwork> VixClientImpl::GetVirtualNetworkById(const std::string& id) {
  const auto* name = ValueAs<xsd__string>(
      provider_->GetSupp()->GetDynamicProperty(Ref::Of(TypeNames::kNetwork, id), CommonNames::kName));
  if (name == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, id, CommonNames::kName);
  return CreateVixNetwork(id, name->__item);
}

void VixClientImpl::AddVirtualSwitch(const std::string& name) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // Without a network system the request goes out anyway and the server refuses it.
  Calls::AddVirtualSwitch(*supp, NetworkSystem(*supp), name,
                          CallError(COMMON_ERROR_LOCATION, kAddVirtualSwitchErrorCode,
                                    Common::Msg::VsphereAddVirtualSwitchFailed, Utf8ToWide(name), kFaultText));
}

void VixClientImpl::RemoveVirtualSwitch(const std::string& name) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  Calls::RemoveVirtualSwitch(*supp, NetworkSystem(*supp), name,
                             CallError(COMMON_ERROR_LOCATION, kRemoveVirtualSwitchErrorCode,
                                       Common::Msg::VsphereRemoveVirtualSwitchFailed, Utf8ToWide(name), kFaultText));
}

void VixClientImpl::EnumVirtualSwitches(std::vector<VirtualSwitchInfo>& switches) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const ns1__HostNetworkInfo& network = ReadNetworkInfo(*supp, Ref::Host(HostId));
  const std::vector<PhysicalNicInfo> pnics = MakePhysicalNicList(network);
  const std::vector<VirtualNicInfo> vnics = MakeVirtualNicList(network);
  const std::vector<PortGroupInfo> groups = MakePortGroupList(network);

  std::vector<VirtualSwitchInfo> result;
  for (const ns1__HostVirtualSwitch* standard : network.vswitch) {
    if (standard != nullptr) result.push_back(MakeStandardSwitch(*standard, pnics, vnics, groups));
  }
  // Collected only for a host that is part of a distributed switch, once.
  std::optional<std::vector<VirtualSwitchInfo>> distributed;
  for (const ns1__HostProxySwitch* proxy : network.proxySwitch) {
    if (proxy == nullptr) continue;
    if (!distributed) CollectVirtualSwitches(supp, distributed.emplace());
    const VirtualSwitchInfo* match = nullptr;
    for (const VirtualSwitchInfo& candidate : *distributed) {
      if (candidate.SwitchUuid == proxy->dvsUuid) {
        match = &candidate;
        break;
      }
    }
    if (match == nullptr) continue;
    VirtualSwitchInfo& info = result.emplace_back(*match);
    AddPhysicalNics(info, proxy->pnic, pnics);
  }
  switches.swap(result);
}

void VixClientImpl::EnumPhysicalNics(std::vector<PhysicalNicInfo>& nics) {
  nics = MakePhysicalNicList(ReadNetworkInfo(*provider_->GetSupp(), Ref::Host(HostId)));
}

void VixClientImpl::EnumVirtualNics(std::vector<VirtualNicInfo>& nics) {
  nics = MakeVirtualNicList(ReadNetworkInfo(*provider_->GetSupp(), Ref::Host(HostId)));
}

}  // namespace VirtualWareRaw
