/*
 * Reads single host properties out of loosely typed reply values. Each function first asks ValueAs
 * for the one type it expects and returns none on a mismatch, then leaves the real conversion to a
 * helper or, for switches, copies the fields itself.
 */
#include "vsphere/conversion/host_client/host_values.h"

#include "soapH.h"
#include "vsphere/conversion/enum_conversions.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/name_uuids.h"

namespace VirtualWareRaw {

using detail::ValueAs;

std::optional<std::string> UuidFromPhysicalNicsValue(ReplyValue value) {
  const auto* nics = ValueAs<ns1__ArrayOfPhysicalNic>(value);
  if (nics == nullptr) return std::nullopt;
  return MakeUuidFromStrings(*nics);
}

std::optional<CpuInfo> CpuInfoValue(ReplyValue value) {
  const auto* features = ValueAs<ns1__ArrayOfHostCpuIdInfo>(value);
  if (features == nullptr) return std::nullopt;
  return MakeCpuInfo(*features);
}

// The enum arrives boxed in a wrapper object, so the native value is its item.
std::optional<HostConnectionState> HostConnectionStateValue(ReplyValue value) {
  const auto* state = ValueAs<ns1__HostSystemConnectionState_>(value);
  if (state == nullptr) return std::nullopt;
  return FromNativeHostConnectionState(state->__item);
}

// Adapters and port groups come from the shared list makers. Standard and proxy switches are
// copied here into separate lists, and null entries are skipped.
std::optional<HostNetwork> HostNetworkValue(ReplyValue value) {
  const auto* network = ValueAs<ns1__HostNetworkInfo>(value);
  if (network == nullptr) return std::nullopt;
  HostNetwork record;
  record.physicalNics = MakePhysicalNicList(*network);
  record.virtualNics = MakeVirtualNicList(*network);
  record.portGroups = MakePortGroupList(*network);
  for (const ns1__HostVirtualSwitch* standard : network->vswitch) {
    if (standard != nullptr) {
      record.standardSwitches.push_back({standard->key, standard->name, standard->pnic, standard->portgroup});
    }
  }
  for (const ns1__HostProxySwitch* proxy : network->proxySwitch) {
    if (proxy != nullptr) record.proxySwitches.push_back({proxy->dvsUuid, proxy->pnic});
  }
  return record;
}

}  // namespace VirtualWareRaw
