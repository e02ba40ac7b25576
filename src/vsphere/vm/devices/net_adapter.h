#pragma once

// A machine's network adapter: model, label, the address set by hand, and
// where it connects (a standard network by name, or a distributed switch's
// port group).

#include "soapStub.h"
#include "vsphere/vm/devices/device_interfaces.h"

namespace VirtualWareRaw {

class VixNetAdapterImpl final : public VixNetAdapter {
 public:
  // A card of none of the seven models is reported and reads as PCNet32.
  explicit VixNetAdapterImpl(const ns1__VirtualEthernetCard& card);

  const std::string& GetId() override { return id_; }
  const std::string& GetMacAddress() override { return mac_; }
  const std::string& GetLabel() override { return label_; }
  const std::wstring& GetNetworkName() override { return networkName_; }
  const std::string& GetSwitchUuid() override { return switchUuid_; }
  const std::string& GetPortgroupKey() override { return portgroupKey_; }
  NetworkAdapterType GetAdapterType() override { return type_; }
  bool IsStartConnected() override { return startConnected_; }

 private:
  std::string id_;
  std::string mac_;
  std::string label_;
  std::wstring networkName_;
  std::string switchUuid_;
  std::string portgroupKey_;
  NetworkAdapterType type_ = NetworkAdapterType::PCNet32;
  bool startConnected_ = false;
};

// A new adapter object over a device that is a virtual ethernet card.
std::unique_ptr<VixNetAdapter> CreateVixNetAdapter(const ns1__VirtualEthernetCard& card);

}  // namespace VirtualWareRaw
