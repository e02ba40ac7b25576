/*
 * Compares the generated type id by exact match, so a null device, the base card type or a
 * subclass without its own case gives false.
 */
#include "vsphere/records/device_types.h"

namespace VirtualWareRaw {

bool IsVirtualEthernetCard(const xsd__anyType* device) {
  if (device == nullptr) return false;
  switch (device->soap_type()) {
    case SOAP_TYPE_ns1__VirtualE1000:
    case SOAP_TYPE_ns1__VirtualE1000e:
    case SOAP_TYPE_ns1__VirtualPCNet32:
    case SOAP_TYPE_ns1__VirtualVmxnet:
    case SOAP_TYPE_ns1__VirtualVmxnet2:
    case SOAP_TYPE_ns1__VirtualVmxnet3:
    case SOAP_TYPE_ns1__VirtualVmxnet3Vrdma:
      return true;
    default:
      return false;
  }
}

}  // namespace VirtualWareRaw
