#include "vsphere/vm/devices/disk_controller.h"

#include "core/error/safe_assert.h"
#include "vsphere/vm/devices/device_kinds.h"

namespace VirtualWareRaw {
namespace {

ScsiControllerType ControllerModelOf(const ns1__VirtualController& controller) {
  switch (controller.soap_type()) {
    case SOAP_TYPE_ns1__VirtualLsiLogicController:
    case SOAP_TYPE_ns1__VirtualSCSIController:
      return ScsiControllerType::LSILogic;
    case SOAP_TYPE_ns1__VirtualLsiLogicSASController:
      return ScsiControllerType::LSILogicSAS;
    case SOAP_TYPE_ns1__VirtualBusLogicController:
      return ScsiControllerType::BusLogic;
    case SOAP_TYPE_ns1__ParaVirtualSCSIController:
      return ScsiControllerType::Paravirtual;
    case SOAP_TYPE_ns1__VirtualIDEController:
      return ScsiControllerType::IDE;
    case SOAP_TYPE_ns1__VirtualAHCIController:
    case SOAP_TYPE_ns1__VirtualSATAController:
      return ScsiControllerType::SATA;
    case SOAP_TYPE_ns1__VirtualNVMEController:
      return ScsiControllerType::NVME;
    default:
      SAFE_ASSERT(false && "Unknown type of disk controller");
      return ScsiControllerType::Unknown;
  }
}

}  // namespace

VixDiskControllerImpl::VixDiskControllerImpl(const ns1__VirtualController& controller)
    : id_(MakeDevicePath(controller.key)),
      key_(controller.key),
      type_(ControllerModelOf(controller)),
      busNumber_(controller.busNumber) {}

bool IsScsiController(VixDiskController& controller) { return IsScsiModel(controller.GetType()); }
bool IsSataController(VixDiskController& controller) { return controller.GetType() == ScsiControllerType::SATA; }
bool IsNvmeController(VixDiskController& controller) { return controller.GetType() == ScsiControllerType::NVME; }

}  // namespace VirtualWareRaw
