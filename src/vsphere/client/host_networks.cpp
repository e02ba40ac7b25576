// The client's view of its host's networking: the networks it sees, its
// standard switches (added and removed by name), every switch with its
// uplinks, port groups and VMkernel adapters, and the NICs themselves.

#include <optional>
#include <utility>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/client/vix_network.h"
#include "vsphere/connection/calls/host_calls.h"
#include "vsphere/connection/calls/references.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/host_client/host_values.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/inventory/distributed_switches.h"
#include "vsphere/conversion/reply_values.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// Reads a host's networking and adds or removes its standard switches. The switch and NIC listings
// each take one reading of the host's network configuration through ReadNetwork, and the switch
// listing joins its records by key. A missing configuration throws, while a single key without a
// record is skipped. Adding and removing go to the host's network system instead. This class is
// the plain id and name pair that CreateVixNetwork hands out.
class VixNetworkImpl final : public VixNetwork {
 public:
  VixNetworkImpl(std::string id, std::string name) : Id(std::move(id)), Name(std::move(name)) {
    // Checks the members, because the parameters of the same kind have already been moved from.
    // Both texts must be non-empty.
    SAFE_ASSERT(!Id.empty() && !Name.empty());
  }
  const std::string& GetId() override { return Id; }
  std::string GetName() override { return Name; }

 private:
  std::string Id;
  std::string Name;
};

HostNetwork ReadNetwork(VixSupp& supp, const std::string& hostId) {
  std::optional<HostNetwork> network =
      HostNetworkValue(supp.GetDynamicProperty(Ref::Host(hostId), HostNames::kConfigNetwork));
  if (!network) throw MakePropertyError(COMMON_ERROR_LOCATION, hostId, HostNames::kConfigNetwork);
  return std::move(*network);
}

// The host's network system; none when it names none.
std::optional<ManagedObjectReference> NetworkSystem(VixSupp& supp, const std::string& hostId) {
  return ReferenceValue(supp.GetDynamicProperty(Ref::Host(hostId), HostManagerNames::kConfigManagerNetworkSystem));
}

// Returns the first match as a pointer into the caller's vector, valid only while that vector
// lives and is not changed, or null when no key matches.
template <class Record>
const Record* FindByKey(const std::vector<Record>& records, const std::string& key) {
  for (const Record& record : records) {
    if (record.Key == key) return &record;
  }
  return nullptr;
}

void AddPhysicalNics(VirtualSwitchInfo& info, const std::vector<std::string>& keys,
                     const std::vector<PhysicalNicInfo>& nics) {
  // NICs are appended as copies in the order of the keys, after any already in the record. A key
  // with no matching NIC is dropped.
  for (const std::string& key : keys) {
    if (const PhysicalNicInfo* nic = FindByKey(nics, key)) info.PhysicalNics.push_back(*nic);
  }
}

VirtualSwitchInfo MakeStandardSwitch(const StandardSwitchRecord& standard, const std::vector<PhysicalNicInfo>& pnics,
                                     const std::vector<VirtualNicInfo>& vnics,
                                     const std::vector<PortGroupInfo>& groups) {
  VirtualSwitchInfo info;
  info.Key = standard.key;
  info.Name = standard.name;
  info.Kind = VirtualSwitchKind::Standard;
  AddPhysicalNics(info, standard.physicalNicKeys, pnics);
  for (const std::string& key : standard.portGroupKeys) {
    const PortGroupInfo* group = FindByKey(groups, key);
    // The switch may name a group that the configuration does not list; that group is left out and
    // the rest of the switch is still reported.
    if (group == nullptr) continue;
    info.PortGroups.push_back({group->Key, group->Name});
    // Adapters reach a switch only through its port groups, by the group's ports. One that matches
    // no group of this switch is not listed under it.
    for (VirtualNicInfo& nic : SelectVirtualNics(vnics, group->Ports)) info.VirtualNics.push_back(std::move(nic));
  }
  return info;
}

}  // namespace

// The implementing class is local to this source, so other code obtains one through this function
// and owns the result.
std::unique_ptr<VixNetwork> CreateVixNetwork(std::string id, std::string name) {
  return std::make_unique<VixNetworkImpl>(std::move(id), std::move(name));
}

void VixClientImpl::EnumVirtualNetworks(std::vector<std::string>& networks) {
  SAFE_ASSERT(!HostId.empty());
  std::vector<std::string> ids;
  std::optional<std::vector<std::string>> references =
      ReferenceIdsValue(provider_->GetSupp()->GetDynamicProperty(Ref::Host(HostId), HostNames::kNetwork));
  // The report names the value as it always has.
  if (Common::CheckSafeAssert(references.has_value(), "references != nullptr && \"Failed to enum virtual networks\"",
                              __FILE__, __LINE__)) {
    ids = std::move(*references);
  }
  // Done whether or not the check passed: without a network list the caller's vector becomes empty
  // instead of keeping its old contents.
  networks.swap(ids);
}

std::unique_ptr<VixNetwork> VixClientImpl::GetVirtualNetworkById(const std::string& id) {
  std::optional<std::string> name =
      TextValue(provider_->GetSupp()->GetDynamicProperty(Ref::Of(TypeNames::kNetwork, id), CommonNames::kName));
  // A single network without a readable name is an error, because the object must not be built
  // with an empty name.
  if (!name) throw MakePropertyError(COMMON_ERROR_LOCATION, id, CommonNames::kName);
  return CreateVixNetwork(id, std::move(*name));
}

void VixClientImpl::AddVirtualSwitch(const std::string& name) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // Without a network system the request goes out anyway and the server refuses it.
  const std::optional<ManagedObjectReference> system = NetworkSystem(*supp, HostId);
  // The request carries the name as given; only the error message uses the wide form.
  Calls::AddVirtualSwitch(*supp, system ? &*system : nullptr, name,
                          CallError(COMMON_ERROR_LOCATION, kAddVirtualSwitchErrorCode,
                                    Common::Msg::VsphereAddVirtualSwitchFailed, Utf8ToWide(name), kFaultText));
}

void VixClientImpl::RemoveVirtualSwitch(const std::string& name) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  const std::optional<ManagedObjectReference> system = NetworkSystem(*supp, HostId);
  // The pointer refers to the local optional and stays valid for the whole call. As with adding,
  // it is null when the host names no network system.
  Calls::RemoveVirtualSwitch(*supp, system ? &*system : nullptr, name,
                             CallError(COMMON_ERROR_LOCATION, kRemoveVirtualSwitchErrorCode,
                                       Common::Msg::VsphereRemoveVirtualSwitchFailed, Utf8ToWide(name), kFaultText));
}

void VixClientImpl::EnumVirtualSwitches(std::vector<VirtualSwitchInfo>& switches) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  // One reading serves all the joins below, so the keys in the switch records and the lists they
  // point into come from the same moment.
  const HostNetwork network = ReadNetwork(*supp, HostId);

  std::vector<VirtualSwitchInfo> result;
  for (const StandardSwitchRecord& standard : network.standardSwitches) {
    result.push_back(MakeStandardSwitch(standard, network.physicalNics, network.virtualNics, network.portGroups));
  }
  // Collected only for a host that is part of a distributed switch, once.
  std::optional<std::vector<VirtualSwitchInfo>> distributed;
  for (const ProxySwitchRecord& proxy : network.proxySwitches) {
    // The optional is filled before collection starts, so even an empty result counts as collected
    // and further proxy switches cause no second round of requests.
    if (!distributed) CollectVirtualSwitches(supp, distributed.emplace());
    const VirtualSwitchInfo* match = nullptr;
    for (const VirtualSwitchInfo& candidate : *distributed) {
      // The UUID links the host's proxy record to the distributed switch; the first candidate that
      // bears it is taken.
      if (candidate.SwitchUuid == proxy.switchUuid) {
        match = &candidate;
        break;
      }
    }
    // A proxy whose distributed switch was not collected is left out without an error.
    if (match == nullptr) continue;
    // The host's NICs are added to a copy, so the collected switch stays unchanged for later
    // proxies. The reference is used only until the next element is appended, which could move the
    // vector's storage.
    VirtualSwitchInfo& info = result.emplace_back(*match);
    AddPhysicalNics(info, proxy.physicalNicKeys, network.physicalNics);
  }
  // Swapped in last, so an exception on the way leaves the caller's list untouched.
  switches.swap(result);
}

void VixClientImpl::EnumPhysicalNics(std::vector<PhysicalNicInfo>& nics) {
  // Reads the whole network configuration and keeps one list, so calling this and EnumVirtualNics
  // makes two separate readings.
  nics = ReadNetwork(*provider_->GetSupp(), HostId).physicalNics;
}

void VixClientImpl::EnumVirtualNics(std::vector<VirtualNicInfo>& nics) {
  // Returns the adapters unfiltered, including those that EnumVirtualSwitches can place under no
  // switch.
  nics = ReadNetwork(*provider_->GetSupp(), HostId).virtualNics;
}

}  // namespace VirtualWareRaw
