/*
 * Copies the NICs, VMkernel adapters and port groups of a host's network reply into value records,
 * skipping entries whose needed pointers are null. SelectVirtualNics then works on such records
 * alone: it matches an adapter's Port with a port's Key and fills in the PortType that
 * MakeVirtualNicList leaves at PortTypeOther.
 */
#include "vsphere/records/network_records.h"

#include "soapStub.h"

namespace VirtualWareRaw {
namespace {

// Address and mask count only as a pair, so callers may dereference both pointers after a true
// result.
bool HasAddress(const ns1__HostIpConfig* ip) {
  return ip != nullptr && ip->ipAddress != nullptr && ip->subnetMask != nullptr;
}

// The match is exact and case-sensitive: "host" gives 1, while "Host" or an empty text gives
// PortTypeOther.
std::int32_t PortTypeOfText(const std::string& text) {
  if (text == "host") return PortTypeHost;
  if (text == "systemManagement") return PortTypeSystemManagement;
  if (text == "virtualMachine") return PortTypeVirtualMachine;
  return PortTypeOther;
}

}  // namespace

std::vector<PhysicalNicInfo> MakePhysicalNicList(const ns1__HostNetworkInfo& network) {
  std::vector<PhysicalNicInfo> list;
  for (const ns1__PhysicalNic* nic : network.pnic) {
    if (nic == nullptr || nic->key == nullptr) continue;
    PhysicalNicInfo& info = list.emplace_back();
    info.Key = *nic->key;
    info.Device = nic->device;
    info.Mac = nic->mac;
    // A physical NIC without an address stays in the list with empty texts, whereas
    // MakeVirtualNicList drops such an adapter.
    if (nic->spec != nullptr && HasAddress(nic->spec->ip)) {
      info.IpAddress = *nic->spec->ip->ipAddress;
      info.SubnetMask = *nic->spec->ip->subnetMask;
    }
    if (nic->linkSpeed != nullptr) info.LinkSpeedMb = nic->linkSpeed->speedMb;
  }
  return list;
}

std::vector<VirtualNicInfo> MakeVirtualNicList(const ns1__HostNetworkInfo& network) {
  std::vector<VirtualNicInfo> list;
  for (const ns1__HostVirtualNic* nic : network.vnic) {
    if (nic == nullptr || nic->spec == nullptr || nic->spec->mac == nullptr || !HasAddress(nic->spec->ip)) continue;
    VirtualNicInfo& info = list.emplace_back();
    info.Key = nic->key;
    info.Device = nic->device;
    info.Mac = *nic->spec->mac;
    info.IpAddress = *nic->spec->ip->ipAddress;
    info.SubnetMask = *nic->spec->ip->subnetMask;
    // A distributed connection takes precedence even when its portKey is null: Port then stays
    // empty and nic->port is not consulted.
    if (const ns1__DistributedVirtualSwitchPortConnection* port = nic->spec->distributedVirtualPort) {
      if (port->portKey != nullptr) info.Port = *port->portKey;
    } else if (nic->port != nullptr) {
      info.Port = *nic->port;
    }
  }
  return list;
}

std::vector<PortGroupInfo> MakePortGroupList(const ns1__HostNetworkInfo& network) {
  std::vector<PortGroupInfo> list;
  for (const ns1__HostPortGroup* group : network.portgroup) {
    if (group == nullptr || group->key == nullptr || group->spec == nullptr) continue;
    PortGroupInfo& info = list.emplace_back();
    info.Key = *group->key;
    info.Name = group->spec->name;
    for (const ns1__HostPortGroupPort* port : group->port) {
      if (port == nullptr || port->key == nullptr) continue;
      info.Ports.push_back({*port->key, PortTypeOfText(port->type)});
    }
  }
  return list;
}

std::vector<VirtualNicInfo> SelectVirtualNics(const std::vector<VirtualNicInfo>& nics,
                                              const std::vector<PortGroupPort>& ports) {
  std::vector<VirtualNicInfo> selected;
  for (const VirtualNicInfo& nic : nics) {
    for (const PortGroupPort& port : ports) {
      if (nic.Port != port.Key) continue;
      selected.push_back(nic);
      selected.back().PortType = port.Type;
      // The first matching port decides the type, and stopping here keeps a repeated key from
      // listing the adapter twice. With ports {p1, 1} and {p2, 2}, an adapter on p2 is copied once
      // with PortType 2.
      break;
    }
  }
  return selected;
}

}  // namespace VirtualWareRaw
