/*
 * Recognises a reply value by its vim25 type and hands it to the matching reader, and fixes the
 * operation and entity choice for the two kinds of vApp request. A failed type test returns before
 * a record is touched.
 */
#include "vsphere/conversion/vapp_values.h"

#include "soapH.h"
#include "vsphere/connection/value_as.h"

namespace VirtualWareRaw {

using detail::ValueAs;

bool IsResourceConfigValue(ReplyValue value) { return ValueAs<ns1__ResourceConfigSpec>(value) != nullptr; }

bool IsVAppConfigValue(ReplyValue value) { return ValueAs<ns1__VAppConfigInfo>(value) != nullptr; }

bool ReadResourceConfigValue(ReplyValue value, ResourceAllocation& cpu, ResourceAllocation& memory) {
  const auto* spec = ValueAs<ns1__ResourceConfigSpec>(value);
  if (spec == nullptr) return false;
  ReadAllocation(spec->cpuAllocation, cpu);
  ReadAllocation(spec->memoryAllocation, memory);
  return true;
}

bool ReadVAppConfigValue(ReplyValue value, VAppConfig& config) {
  const auto* info = ValueAs<ns1__VAppConfigInfo>(value);
  if (info == nullptr) return false;
  ReadVAppConfigInfo(*info, config);
  return true;
}

// The builder can be neither copied nor moved, so it must be returned as a temporary, built
// directly in the caller's object. That keeps the spec's inner pointers valid.
VAppConfigSpecBuilder VAppCreationSpec(const VAppConfig& config) {
  return VAppConfigSpecBuilder(config, ns1__ArrayUpdateOperation__add, false);
}

VAppConfigSpecBuilder VAppUpdateSpec(const VAppConfig& config) {
  return VAppConfigSpecBuilder(config, ns1__ArrayUpdateOperation__edit, true);
}

}  // namespace VirtualWareRaw
