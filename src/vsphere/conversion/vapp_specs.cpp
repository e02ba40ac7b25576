/*
 * Translates vApp and resource pool settings between the program's own records and the gSOAP
 * objects of the vim25 calls, in both directions. The two builders copy the record they are given
 * and fill a spec whose optional members are pointers into that copy, so a spec is valid only
 * while its builder lives. The Read functions go the other way and copy values out of the reply,
 * so the records own their data afterwards. Plain members are copied by value in both directions.
 */
#include "vsphere/conversion/vapp_specs.h"

#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/vocabulary/vsphere_names.h"

namespace VirtualWareRaw {
namespace {

// An optional vim25 member is a null pointer when it is not set, and the target then keeps the
// value it had. For strings both overloads match, and the language prefers this non-template one.
void CopyVAppFieldIfPresent(const std::string* from, std::string& to) {
  if (from != nullptr) to = *from;
}

// T is deduced from both arguments, so the record's field must have exactly the type of the vim25
// member; a differing integer width fails to compile instead of converting silently.
template <class T>
void CopyVAppFieldIfPresent(const T* from, T& to) {
  if (from != nullptr) to = *from;
}

}  // namespace

// Fill is handed the members of config_, not of the caller's record, because the spec keeps their
// addresses and the caller's record may be gone before the spec is sent. The spec also points at
// cpu_ and memory_ inside this object, which is why the builder cannot be copied.
ResourceConfigSpecBuilder::ResourceConfigSpecBuilder(const ResourcePoolConfig& config) : config_(config) {
  Fill(cpu_, cpuShares_, config_.cpu);
  Fill(memory_, memoryShares_, config_.memory);
  spec_.cpuAllocation = &cpu_;
  spec_.memoryAllocation = &memory_;
}

// The allocation must outlive the info, since reservation, expandable reservation and limit are
// passed by address. The shares number and level are plain members and are copied, both of them
// whatever the level is.
void ResourceConfigSpecBuilder::Fill(ns1__ResourceAllocationInfo& info, ns1__SharesInfo& shares,
                                     ResourceAllocation& allocation) {
  info.reservation = &allocation.reservation;
  info.expandableReservation = &allocation.expandableReservation;
  info.limit = &allocation.limit;
  shares.shares = allocation.shares;
  shares.level = ToNativeSharesLevel(allocation.sharesLevel);
  info.shares = &shares;
}

// The spec's arrays hold raw pointers to the entries built here. The entries live in std::list
// members because a list never moves its elements as it grows; in a vector, a later emplace_back
// could reallocate and leave the earlier pointers dangling.
VAppConfigSpecBuilder::VAppConfigSpecBuilder(const VAppConfig& config, ns1__ArrayUpdateOperation operation,
                                             bool withEntities)
    : config_(config) {
  spec_.annotation = &config_.annotation;
  ipAssignment_.ipAllocationPolicy = &config_.ipAllocationPolicy;
  ipAssignment_.ipProtocol = &config_.ipProtocol;
  ipAssignment_.supportedAllocationScheme = config_.supportedAllocationSchemes;
  ipAssignment_.supportedIpProtocol = config_.supportedIpProtocols;
  spec_.ipAssignment = &ipAssignment_;
  // The loop variable must stay a reference into config_: with a copy, the addresses taken below
  // would dangle at the end of each turn. No address is null, so an empty text in the record is
  // sent as an empty text and not left out.
  for (VAppProduct& product : config_.products) {
    ns1__VAppProductInfo& info = productInfos_.emplace_back();
    info.key = product.key;
    info.classId = &product.classId;
    info.instanceId = &product.instanceId;
    info.name = &product.name;
    info.vendor = &product.vendor;
    info.version = &product.version;
    info.fullVersion = &product.fullVersion;
    info.vendorUrl = &product.vendorUrl;
    info.productUrl = &product.productUrl;
    info.appUrl = &product.appUrl;
    ns1__VAppProductSpec& one = products_.emplace_back();
    // One operation serves the whole request: with two products and an add, both specs say add.
    // Adds and edits cannot be mixed in one builder.
    one.operation = operation;
    one.info = &info;
    spec_.product.push_back(&one);
  }
  // Properties follow the same pattern as products: the info is stored first, then a spec that
  // points to it, then the spec's address goes into the request.
  for (VAppProperty& property : config_.properties) {
    ns1__VAppPropertyInfo& info = propertyInfos_.emplace_back();
    info.key = property.key;
    info.classId = &property.classId;
    info.id = &property.id;
    info.instanceId = &property.instanceId;
    info.label = &property.label;
    info.category = &property.category;
    info.description = &property.description;
    info.type = &property.type;
    info.defaultValue = &property.defaultValue;
    info.value = &property.value;
    ns1__VAppPropertySpec& one = properties_.emplace_back();
    one.operation = operation;
    one.info = &info;
    spec_.property.push_back(&one);
  }
  // Without entities the request's entityConfig array stays empty, even when the record lists
  // member machines.
  if (!withEntities) return;
  for (VAppEntityConfig& entity : config_.entityConfigs) {
    ns1__VAppEntityConfigInfo& info = entities_.emplace_back();
    // The record keeps just the machine's id, so a typed reference is made from it here. The
    // reference needs a home of its own in machines_, because the info stores only its address.
    info.key = &machines_.emplace_back(TypeNames::kVirtualMachine, entity.machineId);
    info.tag = &entity.tag;
    info.startOrder = &entity.startOrder;
    info.startDelay = &entity.startDelay;
    info.waitingForGuest = &entity.waitingForGuest;
    info.startAction = &entity.startAction;
    info.stopDelay = &entity.stopDelay;
    info.stopAction = &entity.stopAction;
    spec_.entityConfig.push_back(&info);
  }
}

// Accepts null because a spec's allocation is itself optional; the record then stays as it was.
void ReadAllocation(const ns1__ResourceAllocationInfo* info, ResourceAllocation& allocation) {
  if (info == nullptr) return;
  CopyVAppFieldIfPresent(info->reservation, allocation.reservation);
  CopyVAppFieldIfPresent(info->expandableReservation, allocation.expandableReservation);
  CopyVAppFieldIfPresent(info->limit, allocation.limit);
  // Level and number are plain members of the shares object, so they are present or absent
  // together.
  if (info->shares != nullptr) {
    allocation.sharesLevel = FromNativeSharesLevel(info->shares->level);
    allocation.shares = info->shares->shares;
  }
}

// Nothing is cleared first, so the lists grow: a record that already holds two products and reads
// a reply with three ends with five. Pass a fresh record to get just the server's entries.
void ReadVAppConfigInfo(const ns1__VAppConfigInfo& info, VAppConfig& config) {
  CopyVAppFieldIfPresent(info.annotation, config.annotation);
  if (info.ipAssignment != nullptr) {
    CopyVAppFieldIfPresent(info.ipAssignment->ipAllocationPolicy, config.ipAllocationPolicy);
    CopyVAppFieldIfPresent(info.ipAssignment->ipProtocol, config.ipProtocol);
    const auto& schemes = info.ipAssignment->supportedAllocationScheme;
    config.supportedAllocationSchemes.insert(config.supportedAllocationSchemes.end(), schemes.begin(), schemes.end());
    const auto& protocols = info.ipAssignment->supportedIpProtocol;
    config.supportedIpProtocols.insert(config.supportedIpProtocols.end(), protocols.begin(), protocols.end());
  }
  for (const ns1__VAppEntityConfigInfo* entity : info.entityConfig) {
    // A null entry is skipped before emplace_back, so it leaves no blank record behind.
    if (entity == nullptr) continue;
    VAppEntityConfig& record = config.entityConfigs.emplace_back();
    CopyVAppFieldIfPresent(entity->tag, record.tag);
    CopyVAppFieldIfPresent(entity->startOrder, record.startOrder);
    CopyVAppFieldIfPresent(entity->startDelay, record.startDelay);
    CopyVAppFieldIfPresent(entity->waitingForGuest, record.waitingForGuest);
    CopyVAppFieldIfPresent(entity->startAction, record.startAction);
    CopyVAppFieldIfPresent(entity->stopDelay, record.stopDelay);
    CopyVAppFieldIfPresent(entity->stopAction, record.stopAction);
    // __item is the text content of the reference, the bare machine id that VAppConfigSpecBuilder
    // later wraps in a reference again. Without a key the id keeps its default.
    if (entity->key != nullptr) record.machineId = entity->key->__item;
  }
  for (const ns1__VAppProductInfo* product : info.product) {
    if (product == nullptr) continue;
    VAppProduct& record = config.products.emplace_back();
    // The key is not optional, so it needs no null test. It is kept so that a later edit can carry
    // the same key back.
    record.key = product->key;
    CopyVAppFieldIfPresent(product->classId, record.classId);
    CopyVAppFieldIfPresent(product->instanceId, record.instanceId);
    CopyVAppFieldIfPresent(product->name, record.name);
    CopyVAppFieldIfPresent(product->vendor, record.vendor);
    CopyVAppFieldIfPresent(product->version, record.version);
    CopyVAppFieldIfPresent(product->fullVersion, record.fullVersion);
    CopyVAppFieldIfPresent(product->vendorUrl, record.vendorUrl);
    CopyVAppFieldIfPresent(product->productUrl, record.productUrl);
    CopyVAppFieldIfPresent(product->appUrl, record.appUrl);
  }
  for (const ns1__VAppPropertyInfo* property : info.property) {
    if (property == nullptr) continue;
    VAppProperty& record = config.properties.emplace_back();
    record.key = property->key;
    CopyVAppFieldIfPresent(property->classId, record.classId);
    CopyVAppFieldIfPresent(property->id, record.id);
    CopyVAppFieldIfPresent(property->instanceId, record.instanceId);
    CopyVAppFieldIfPresent(property->label, record.label);
    CopyVAppFieldIfPresent(property->category, record.category);
    CopyVAppFieldIfPresent(property->description, record.description);
    CopyVAppFieldIfPresent(property->type, record.type);
    CopyVAppFieldIfPresent(property->defaultValue, record.defaultValue);
    CopyVAppFieldIfPresent(property->value, record.value);
  }
}

}  // namespace VirtualWareRaw
