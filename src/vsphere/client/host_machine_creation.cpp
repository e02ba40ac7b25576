// The host client's machine creation: the template of a machine to create,
// placed on this host, and the machine created through it.

#include <utility>

#include "core/error/safe_assert.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/conversion/inventory/parent_chain.h"
#include "vsphere/vm/templates/virtual_machine_template.h"

namespace VirtualWareRaw {
namespace {

// Creates a machine on this host from a caller's description. Empty folder and pool ids are filled
// from the host's defaults, a copy of the description is completed with the result, and a template
// made from that copy creates the machine. The new machine is then recorded in the client and
// returned. These guest numbers serve the substitution made for servers below API version 4.
constexpr GuestOsType kWindows7 = static_cast<GuestOsType>(60);
constexpr GuestOsType kWindows7x64 = static_cast<GuestOsType>(61);
constexpr GuestOsType kWindowsServer2008 = static_cast<GuestOsType>(32);
constexpr GuestOsType kWindowsServer2008x64 = static_cast<GuestOsType>(33);

// Servers before vSphere 4 know Windows 7 only as its server sibling.
GuestOsType GuestOsKnownBeforeApi4(GuestOsType guest) {
  if (guest == kWindows7) return kWindowsServer2008;
  if (guest == kWindows7x64) return kWindowsServer2008x64;
  return guest;
}

}  // namespace

std::pair<std::string, std::string> VixClientImpl::GetDefaultPlacement() {
  const DefaultHostAttributes& defaults = GetDefaultHostAttributes();
  return {defaults.vmFolderId, defaults.resourcePoolId};
}

std::pair<std::string, std::string> VixClientImpl::ResolvePlacement(const std::string& folderId,
                                                                    const std::string& resourcePoolId) {
  std::pair<std::string, std::string> placement{folderId, resourcePoolId};
  // Defaults are fetched only when an id is missing, because the first fetch can search the
  // inventory. A given folder with an empty pool keeps the folder and takes just the default pool.
  if (folderId.empty() || resourcePoolId.empty()) {
    const auto [defaultFolderId, defaultPoolId] = GetDefaultPlacement();
    if (placement.first.empty()) placement.first = defaultFolderId;
    if (placement.second.empty()) placement.second = defaultPoolId;
  }
  // A machine of a vApp belongs to the vApp, not to a VM folder.
  if (IsInVApp(provider_->GetSupp(), placement.second)) placement.first.clear();
  // The vApp test ran on the final pool, given or default, so an empty folder id here is
  // deliberate and must not be filled again.
  return placement;
}

std::unique_ptr<VixVirtualMachineTemplate> VixClientImpl::CreateVirtualMachineTemplate(
    const VMCreationDescription& description) {
  auto [folderId, resourcePoolId] =
      ResolvePlacement(description.Placement.FolderId, description.Placement.ResourcePoolId);
  // Works on a copy, leaving the caller's description unchanged. Any host id it carried is
  // replaced by this client's host.
  VMCreationDescription placed = description;
  placed.Placement.HostId = HostId;
  placed.Placement.FolderId = std::move(folderId);
  placed.Placement.ResourcePoolId = std::move(resourcePoolId);
  // A storage cluster id given by the caller wins. Otherwise the storage name is tried as a
  // cluster name, and if none matches the id stays empty and the name stands as given.
  if (placed.Placement.StoragePodId.empty()) {
    if (const auto cluster = FindStorageClusterByName(placed.Placement.StorageName)) {
      placed.Placement.StoragePodId = cluster->GetId();
    }
  }
  if (ApiVersion.major < 4) placed.GuestOsId = GuestOsKnownBeforeApi4(placed.GuestOsId);
  return MakeVirtualMachineTemplate(provider_, ApiVersion, placed);
}

std::shared_ptr<VixVirtualMachine> VixClientImpl::CreateVirtualMachine(const VMCreationDescription& description) {
  SAFE_ASSERT(!HostId.empty());
  const std::string machineId = CreateVirtualMachineTemplate(description)->CreateVirtualMachine();
  SAFE_ASSERT(!machineId.empty());
  // Stored under its id, replacing any earlier entry, before the machine is requested by that id.
  machines_[machineId] = MakeVirtualMachine(machineId);
  return GetVirtualMachine(machineId);
}

}  // namespace VirtualWareRaw
