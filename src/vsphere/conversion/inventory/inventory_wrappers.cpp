/*
 * Holds the setter tables that turn retrieved properties into the fields of folder, datacenter,
 * compute resource, host and resource pool records. Each table pairs property paths with plain
 * functions, and the wrapper uses the same function for a full retrieval and for a later assign
 * change. A setter can therefore run on a record that is already filled, so the list setters
 * replace what they find, the host's MAC list excepted. The type is tested through ValueAs first,
 * and a mismatch leaves the field alone.
 */
#include "vsphere/conversion/inventory/inventory_wrappers.h"

#include "core/strings/text_conversion.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/conversion/name_uuids.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw::detail {
namespace {

// The setters shared by several records, by the field they set.
template <class Record>
void SetName(Record& record, const xsd__anyType* value) {
  if (const auto* text = ValueAs<xsd__string>(value)) record.name = Core::ConvertFromUtf8(text->__item);
}

template <class Record>
void SetParent(Record& record, const xsd__anyType* value) {
  if (const auto* ref = ValueAs<ns1__ManagedObjectReference>(value)) record.parentId = ref->__item;
}

template <class Record>
void SetEffectiveRole(Record& record, const xsd__anyType* value) {
  if (const auto* roles = ValueAs<ns1__ArrayOfInt>(value)) record.effectiveRole = roles->int_;
}

void SetChildTypes(FolderInfo& folder, const xsd__anyType* value) {
  if (const auto* types = ValueAs<ns1__ArrayOfString>(value)) folder.childTypes = types->string;
}

void SetHostIds(ComputeResourceInfo& resource, const xsd__anyType* value) {
  const auto* refs = ValueAs<ns1__ArrayOfManagedObjectReference>(value);
  if (refs == nullptr) return;
  // Emptied only after the type test, so a value of another type keeps the old ids, while an empty
  // array does clear them.
  resource.hostIds.clear();
  for (const ns1__ManagedObjectReference* ref : refs->ManagedObjectReference) {
    if (ref != nullptr) resource.hostIds.push_back(ref->__item);
  }
}

// The MAC list is added to, never emptied: after a change of the NICs it
// also holds the earlier addresses.
void SetPhysicalNics(HostInfo& host, const xsd__anyType* value) {
  const auto* nics = ValueAs<ns1__ArrayOfPhysicalNic>(value);
  if (nics == nullptr) return;
  // The UUID is computed from the whole array of this value and replaces the earlier one, unlike
  // the list filled below.
  host.uuid = MakeUuidFromStrings(*nics);
  for (const ns1__PhysicalNic* nic : nics->PhysicalNic) {
    if (nic != nullptr) host.macAddresses.push_back(nic->mac);
  }
}

void SetHostConnectionState(HostInfo& host, const xsd__anyType* value) {
  if (const auto* state = ValueAs<ns1__HostSystemConnectionState_>(value)) {
    // The native state is mapped to the layer's own enumeration first; the record holds the number
    // of that one, not the SOAP value.
    host.connectionState = static_cast<std::int32_t>(FromNativeHostConnectionState(state->__item));
  }
}

void SetMaintenance(HostInfo& host, const xsd__anyType* value) {
  if (const auto* flag = ValueAs<xsd__boolean>(value)) host.inMaintenance = flag->__item;
}

void SetParentFolder(ResourcePoolInfo& pool, const xsd__anyType* value) {
  if (const auto* ref = ValueAs<ns1__ManagedObjectReference>(value)) pool.parentFolderId = ref->__item;
}

void SetOwner(ResourcePoolInfo& pool, const xsd__anyType* value) {
  if (const auto* ref = ValueAs<ns1__ManagedObjectReference>(value)) pool.ownerId = ref->__item;
}

}  // namespace

std::unique_ptr<RecordWrapper<FolderInfo>> NewFolderWrapper() {
  return MakeWrapper<FolderInfo>({
      {"name", &SetName<FolderInfo>},
      {"parent", &SetParent<FolderInfo>},
      {"childType", &SetChildTypes},
      {"effectiveRole", &SetEffectiveRole<FolderInfo>}});
}

std::unique_ptr<RecordWrapper<DatacenterInfo>> NewDatacenterWrapper() {
  return MakeWrapper<DatacenterInfo>({
      {"name", &SetName<DatacenterInfo>},
      {"parent", &SetParent<DatacenterInfo>},
      {"effectiveRole", &SetEffectiveRole<DatacenterInfo>}});
}

std::unique_ptr<RecordWrapper<ComputeResourceInfo>> NewComputeResourceWrapper() {
  return MakeWrapper<ComputeResourceInfo>({
      {"name", &SetName<ComputeResourceInfo>},
      {"parent", &SetParent<ComputeResourceInfo>},
      {"host", &SetHostIds}});
}

std::unique_ptr<RecordWrapper<HostInfo>> NewHostWrapper() {
  // Dotted names are whole property paths and serve as single keys.
  return MakeWrapper<HostInfo>({
      {"name", &SetName<HostInfo>},
      {"config.network.pnic", &SetPhysicalNics},
      {"runtime.connectionState", &SetHostConnectionState},
      {"runtime.inMaintenanceMode", &SetMaintenance},
      {"parent", &SetParent<HostInfo>}});
}

std::unique_ptr<RecordWrapper<ResourcePoolInfo>> NewResourcePoolWrapper() {
  // vSphere defines parentFolder on VirtualApp only, so a plain pool brings none and
  // parentFolderId stays as it was.
  return MakeWrapper<ResourcePoolInfo>({
      {"name", &SetName<ResourcePoolInfo>},
      {"parent", &SetParent<ResourcePoolInfo>},
      {"effectiveRole", &SetEffectiveRole<ResourcePoolInfo>},
      {"parentFolder", &SetParentFolder},
      {"owner", &SetOwner}});
}

}  // namespace VirtualWareRaw::detail
