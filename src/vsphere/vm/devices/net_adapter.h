#pragma once

// A machine's network adapter: model, label, the address set by hand, and
// where it connects (a standard network by name, or a distributed switch's
// port group).

#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixNetAdapterImpl final : public VixNetAdapter {
 public:
  explicit VixNetAdapterImpl(NetAdapterRecord adapter);

  const std::string& GetId() override { return id_; }
  const std::string& GetMacAddress() override { return adapter_.macAddress; }
  const std::string& GetLabel() override { return adapter_.label; }
  const std::wstring& GetNetworkName() override { return adapter_.networkName; }
  const std::string& GetSwitchUuid() override { return adapter_.switchUuid; }
  const std::string& GetPortgroupKey() override { return adapter_.portgroupKey; }
  NetworkAdapterType GetAdapterType() override { return adapter_.type; }
  bool IsStartConnected() override { return adapter_.startConnected; }

 private:
  std::string id_;
  NetAdapterRecord adapter_;
};

// A new adapter object over the record.
std::unique_ptr<VixNetAdapter> CreateVixNetAdapter(NetAdapterRecord adapter);

}  // namespace VirtualWareRaw
