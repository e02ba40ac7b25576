/*
 * Wraps a network adapter record that is taken by value and moved in, so the adapter owns its
 * data.
 */
#include "vsphere/vm/devices/net_adapter.h"

#include "vsphere/vocabulary/device_kinds.h"

namespace VirtualWareRaw {

// id_ is declared before adapter_, so the key is read before the record is moved.
VixNetAdapterImpl::VixNetAdapterImpl(NetAdapterRecord adapter)
    : id_(MakeDevicePath(adapter.key)), adapter_(std::move(adapter)) {}

std::unique_ptr<VixNetAdapter> CreateVixNetAdapter(NetAdapterRecord adapter) {
  return std::make_unique<VixNetAdapterImpl>(std::move(adapter));
}

}  // namespace VirtualWareRaw
