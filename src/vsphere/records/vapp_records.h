#pragma once

// The configuration records of resource pools and vApps: plain values,
// copied by value; narrow texts are UTF-8. The defaults in brackets below
// are what a read leaves when the server omits a field.

#include <cstdint>
#include <string>
#include <vector>

#include "vsphere/vocabulary/virtualization_kinds.h"

namespace VirtualWareRaw {

// CPU (MHz) or memory (MB).
struct ResourceAllocation {
  std::int64_t reservation = 0;
  bool expandableReservation = false;
  std::int64_t limit = 0;
  SharesLevel sharesLevel = SharesLevel::Normal;
  std::int32_t shares = 0;
};

struct ResourcePoolConfig {
  std::wstring name;
  ResourceAllocation cpu;
  ResourceAllocation memory;
};

// The start and stop settings of one member machine of a vApp.
struct VAppEntityConfig {
  std::string tag;
  std::int32_t startOrder = 0;
  std::int32_t startDelay = 120;
  bool waitingForGuest = false;
  std::string startAction;
  std::int32_t stopDelay = 120;
  std::string stopAction;
  std::string machineId;
};

struct VAppProduct {
  std::int32_t key = 0;
  std::string classId;
  std::string instanceId;
  std::string name;
  std::string vendor;
  std::string version;
  std::string fullVersion;
  std::string vendorUrl;
  std::string productUrl;
  std::string appUrl;
};

struct VAppProperty {
  std::int32_t key = 0;
  std::string classId;
  std::string id;
  std::string instanceId;
  std::string label;
  std::string category;
  std::string description;
  std::string type;
  std::string defaultValue;
  std::string value;
};

struct VAppConfig {
  std::string annotation;
  std::wstring name;
  std::vector<std::string> supportedAllocationSchemes;
  std::string ipAllocationPolicy;
  std::vector<std::string> supportedIpProtocols;
  std::string ipProtocol;
  std::vector<VAppEntityConfig> entityConfigs;
  // Its allocations go to the creation only; its name is not used.
  ResourcePoolConfig resources;
  std::vector<VAppProduct> products;
  std::vector<VAppProperty> properties;
};

}  // namespace VirtualWareRaw
