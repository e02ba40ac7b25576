// The host client's virtual machines: the list of their descriptions and
// the machine objects by id or by UUID.

#include <algorithm>
#include <cctype>

#include "core/error/trace.h"
#include "core/strings/text_conversion.h"
#include "vsphere/client/system_uuid.h"
#include "vsphere/client/vix_client_impl.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"
#include "vsphere/conversion/service_content.h"

namespace VirtualWareRaw {
namespace {


std::string LowerCaseUuid(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const std::string& UuidOf(const VirtualMachine& machine, bool instance) {
  return instance ? machine.instanceUuid : machine.uuid;
}

}  // namespace

// The server is asked for the whole inventory and the host's machines are picked out here; an
// empty HostId lets them all through. The caller's list is cleared only after the retrieval, so an
// error thrown by it leaves the list as it was.
void VixClientImpl::EnumVirtualMachines(std::vector<VirtualMachine>& machines) {
  const std::shared_ptr<VixSupp> supp = provider_->GetSupp();
  MachinesView view;
  std::optional<ManagedObjectReference> root = ServiceContentRootFolder(*supp);
  RetrieveContents(supp, HostViewSelectionBuilder::MakeObjectSpecs(root ? &*root : nullptr),
                   MakeVMPropertySpecs(ApiVersion), MakeVMViewContentsHandler(&view));
  machines.clear();
  for (VirtualMachine& machine : view.machines)
    if (HostId.empty() || machine.hostId == HostId) machines.push_back(std::move(machine));
}

std::shared_ptr<VixVirtualMachineEx> VixClientImpl::MakeVirtualMachine(const std::string& id) {
  // The provider keeps the session for the client's life.
  return CreateVixVirtualMachine(id, provider_->GetSupp().get(), this, VirtualMachine{}, ApiVersion);
}

// A cached machine is handed out as a clone, so the cache keeps its own object. One made here for
// an unknown id is not added to the cache.
std::shared_ptr<VixVirtualMachine> VixClientImpl::GetVirtualMachine(const std::string& id) {
  const auto cached = machines_.find(id);
  if (cached != machines_.end()) return cached->second->Clone();
  return MakeVirtualMachine(id);
}

std::shared_ptr<VixVirtualMachine> VixClientImpl::FindCachedVirtualMachine(const std::string& uuid, bool instance) {
  // Only the wanted text is lower-cased. The cached machine's UUID is compared exactly as the
  // object returns it.
  const std::string wanted = LowerCaseUuid(uuid);
  for (const auto& [id, machine] : machines_) {
    const std::string known = instance ? machine->GetInstanceUuid() : machine->GetUuid();
    if (known == wanted) return machine->Clone();
  }
  return nullptr;
}

// Tries the cache first and lists the inventory only on a miss, so a repeated search costs no
// listing. Asked for "4C4C-AB", it compares "4c4c-ab" with the listed UUIDs.
std::shared_ptr<VixVirtualMachine> VixClientImpl::FindVirtualMachine(const std::string& uuid, bool instance) {
  if (auto cached = FindCachedVirtualMachine(uuid, instance)) return cached;
  // An empty text stops here, before the listing, where it would otherwise equal the empty UUID
  // field of a machine that has none.
  if (uuid.empty()) return nullptr;
  std::vector<VirtualMachine> machines;
  EnumVirtualMachines(machines);
  const std::string wanted = LowerCaseUuid(uuid);
  const auto found = std::find_if(machines.begin(), machines.end(),
                                  [&](const VirtualMachine& machine) { return UuidOf(machine, instance) == wanted; });
  if (found == machines.end()) return nullptr;
  // The entry is keyed by managed-object id, not by UUID, so it replaces an older object of the
  // same machine. Searching the cache again then returns a clone, and null if the new object
  // reports a UUID other than the listed one.
  machines_[found->id] = MakeVirtualMachine(found->id);
  return FindCachedVirtualMachine(uuid, instance);
}

std::shared_ptr<VixVirtualMachine> VixClientImpl::FindVirtualMachineByUuid(const std::string& uuid) {
  return FindVirtualMachine(uuid, false);
}

std::shared_ptr<VixVirtualMachine> VixClientImpl::FindVirtualMachineByInstanceUuid(const std::string& uuid) {
  return FindVirtualMachine(uuid, true);
}

// The host's own look-up: only this host's machines count, and a repeat is
// answered from the machine cache.
std::shared_ptr<VixVirtualMachine> VixClientImpl::FindSelfVirtualMachine() {
  const std::string uuid = GetSelfUuidText();
  TraceLine(Common::TRACE_LEVEL_DEBUG,
            L"Searching for self VM with UUID=" + Common::Utf8ToWString(uuid));
  return FindVirtualMachineByUuid(uuid);
}

}  // namespace VirtualWareRaw
