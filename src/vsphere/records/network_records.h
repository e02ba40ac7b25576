#pragma once

// A host's network as the client reports it: physical NICs, VMkernel
// adapters, port groups and switches, copied out of the server's
// HostNetworkInfo so that they outlive the reply. Entries the server sends
// without the fields that identify them are left out.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ns1__HostNetworkInfo;

namespace VirtualWareRaw {

struct PhysicalNicInfo {
  std::string Key;
  std::string Device;
  std::string Mac;
  std::string IpAddress;   // empty without an IP configuration
  std::string SubnetMask;
  std::int32_t LinkSpeedMb = 0;  // 0 without a link
};

// The kind of a port of a port group.
enum PortGroupPortType : std::int32_t {
  PortTypeOther = 0,
  PortTypeHost = 1,
  PortTypeSystemManagement = 2,
  PortTypeVirtualMachine = 3,
};

struct PortGroupPort {
  std::string Key;
  std::int32_t Type = PortTypeOther;
};

// A VMkernel adapter.
struct VirtualNicInfo {
  std::string Key;
  std::string Device;
  std::string Mac;
  std::string IpAddress;
  std::string SubnetMask;
  std::string Port;  // the distributed port's key, else the host port
  std::int32_t PortType = PortTypeOther;  // set by SelectVirtualNics
};

struct PortGroupInfo {
  std::string Key;
  std::string Name;
  std::vector<PortGroupPort> Ports;
};

enum class VirtualSwitchKind : std::uint8_t { Standard = 0, Distributed = 1 };

struct VirtualSwitchPortGroup {
  std::string Key;
  std::string Name;
};

// A standard switch, or a distributed switch as its host sees it.
struct VirtualSwitchInfo {
  std::string Key;
  std::string Name;
  std::string SwitchUuid;  // distributed switches only
  VirtualSwitchKind Kind = VirtualSwitchKind::Standard;
  std::vector<PhysicalNicInfo> PhysicalNics;
  std::vector<VirtualSwitchPortGroup> PortGroups;
  std::vector<std::string> OtherIds;
  std::vector<VirtualNicInfo> VirtualNics;
};

// In the order of the host's lists.
std::vector<PhysicalNicInfo> MakePhysicalNicList(const ns1__HostNetworkInfo& network);
std::vector<VirtualNicInfo> MakeVirtualNicList(const ns1__HostNetworkInfo& network);
std::vector<PortGroupInfo> MakePortGroupList(const ns1__HostNetworkInfo& network);

// The adapters on one of the ports (by exact key), each with its port's
// type; none for no ports.
std::vector<VirtualNicInfo> SelectVirtualNics(const std::vector<VirtualNicInfo>& nics,
                                              const std::vector<PortGroupPort>& ports);

}  // namespace VirtualWareRaw
