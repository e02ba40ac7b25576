#include "vsphere/vm/devices/net_adapter.h"

#include "core/error/safe_assert.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/records/device_types.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {
namespace {

NetworkAdapterType AdapterModelOf(const ns1__VirtualEthernetCard& card) {
  switch (card.soap_type()) {
    case SOAP_TYPE_ns1__VirtualE1000:
      return NetworkAdapterType::E1000;
    case SOAP_TYPE_ns1__VirtualVmxnet:
      return NetworkAdapterType::VMXNet;
    case SOAP_TYPE_ns1__VirtualVmxnet2:
      return NetworkAdapterType::VMXNet2;
    case SOAP_TYPE_ns1__VirtualVmxnet3:
      return NetworkAdapterType::VMXNet3;
    case SOAP_TYPE_ns1__VirtualE1000e:
      return NetworkAdapterType::E1000E;
    case SOAP_TYPE_ns1__VirtualVmxnet3Vrdma:
      return NetworkAdapterType::VRDMA;
    default:
      return NetworkAdapterType::PCNet32;
  }
}

}  // namespace

VixNetAdapterImpl::VixNetAdapterImpl(const ns1__VirtualEthernetCard& card)
    : id_(MakeDevicePath(card.key)), type_(AdapterModelOf(card)) {
  SAFE_ASSERT(IsVirtualEthernetCard(&card));
  if (card.deviceInfo != nullptr) label_ = card.deviceInfo->label;
  // Generated and assigned addresses change with the machine: not reported.
  if (card.addressType != nullptr && card.macAddress != nullptr && *card.addressType == "manual") {
    mac_ = *card.macAddress;
  }
  if (const auto* network = dynamic_cast<const ns1__VirtualEthernetCardNetworkBackingInfo*>(card.backing)) {
    networkName_ = Utf8ToWide(network->deviceName);
  } else if (const auto* dvs =
                 dynamic_cast<const ns1__VirtualEthernetCardDistributedVirtualPortBackingInfo*>(card.backing)) {
    if (dvs->port != nullptr) {
      switchUuid_ = dvs->port->switchUuid;
      if (dvs->port->portgroupKey != nullptr) portgroupKey_ = *dvs->port->portgroupKey;
    }
  }
  if (card.connectable != nullptr) startConnected_ = card.connectable->startConnected;
}

std::unique_ptr<VixNetAdapter> CreateVixNetAdapter(const ns1__VirtualEthernetCard& card) {
  return std::make_unique<VixNetAdapterImpl>(card);
}

}  // namespace VirtualWareRaw
