#pragma once

// What the client reports of hosts: a usable host with its place in the
// inventory, and a host's CPU.

#include <cstdint>
#include <string>

namespace VirtualWareRaw {

struct HostResource {
  std::string hostId;
  std::wstring hostName;
  // The root pool of the host's compute resource.
  std::string resourcePoolId;
  // Empty for a standalone host.
  std::string clusterId;
  std::wstring clusterName;
  std::string datacenterId;
  // The folders from the root to the datacenter and the datacenter, by name, joined by "/".
  std::string inventoryPath;
  std::string vmFolderId;
};

struct CpuInfo {
  std::string Vendor;       // 12 bytes, "GenuineIntel"
  std::string Description;  // the 48-byte brand text as reported, or empty
  std::uint32_t Family = 0;
  std::uint32_t Model = 0;
  bool Is64Bit = false;
};

}  // namespace VirtualWareRaw
