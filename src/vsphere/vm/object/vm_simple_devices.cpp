// The machine object's simple devices: lists and look-ups over the kept
// collections, and additions as one reconfiguration each.

#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/conversion/device_specs/device_adders.h"
#include "vsphere/conversion/config_specs/vix_vm_config_spec.h"
#include "vsphere/vm/object/vix_virtual_machine_impl.h"

namespace VirtualWareRaw {
namespace {

// Returns the error instead of throwing it, so that the throw stands at the caller and visibly
// ends that path. Places a message doesn't use are filled with empty text, so one helper serves
// texts with up to three arguments.
Common::Error DeviceError(const Common::ErrorLocation& location, std::uint32_t code, Common::MessageKey message,
                          const std::wstring& first = L"", const std::wstring& second = L"",
                          const std::wstring& third = L"") {
  const std::wstring text = Common::Format(std::wstring(Common::GetLocalizedString(message)), first, second, third);
  return Common::Error(location, code, text.c_str());
}

// Searches the given collection as it stands, without refreshing it, and hands out a separate copy
// under its interface type. The caller owns the copy, and replacing the collection later can't
// leave it dangling. Device must derive from Interface and be copyable. An id that isn't found
// throws with the given code and the id in the text, so the result is never null.
template <class Interface, class Device>
std::unique_ptr<Interface> CopyOfDevice(std::vector<Device>& devices, const std::string& id, std::uint32_t code,
                                        Common::MessageKey message) {
  if (Device* found = FindDeviceById(devices, id)) return std::make_unique<Device>(*found);
  throw DeviceError(COMMON_ERROR_LOCATION, code, message, Utf8ToWide(id));
}

// Keeps a missing value apart from zero in messages: 0 gives "0", 4096 gives "4096", and no value
// gives "unset". A 32-bit optional converts to the parameter type and stays empty if it was empty.
std::wstring OptionalText(const std::optional<std::int64_t>& value) {
  return value ? std::to_wstring(*value) : std::wstring(L"unset");
}

// Progress lines of the additions: code 83 for video cards and network
// adapters, 73 for the other devices.

void TraceDeviceCreation(std::uint32_t code, Common::MessageKey message, const std::wstring& first,
                         const std::wstring& second = L"", const std::wstring& third = L"") {
  TraceLine(Common::TRACE_LEVEL_INFORMATION,
            Common::Format(std::wstring(Common::GetLocalizedString(message)), first, second, third), code);
}

}  // namespace

// Calls makeAdder once and before returning, which is why the lambdas passed in may capture their
// caller's arguments by reference. Storing the function for later use would leave those references
// dangling. An exception from the list read or from makeAdder leaves before anything is sent.
void VixVirtualMachineImpl::AddDevice(
    const std::function<std::shared_ptr<VixAddDeviceSpec>(const DeviceList&)>& makeAdder, const std::string& taskName,
    const CallError& refused) {
  SAFE_ASSERT(GetSupp());
  std::unique_ptr<VixVMConfigSpec> config = CreateVixVMConfigSpec();
  // The adder gets a list read for this call, not devices_, which may be older than the latest
  // addition.
  config->AddDevice(makeAdder(ReadDeviceList()));
  // Waits without dropping the description, unlike ReconfigureDescribed. This method doesn't
  // update devices_ either.
  ReconfigureAndWait(*config, taskName, refused);
}

// Replaces whatever the caller's list held. The refresh comes first because the ids are taken from
// devices_, where GetVMVideoCardById later looks them up.
void VixVirtualMachineImpl::EnumerateVMVideoCards(std::list<std::string>& ids) {
  RefreshDevices();
  ids = DeviceIds(devices_.videoCards);
}

// Finds only cards already in the kept collection, so list them first; before that, a valid id is
// reported as not found too.
std::unique_ptr<VixVMVideoCard> VixVirtualMachineImpl::GetVMVideoCardById(const std::string& id) {
  return CopyOfDevice<VixVMVideoCard>(devices_.videoCards, id, kVideoCardNotFoundErrorCode,
                                      Common::Msg::VsphereVideoCardNotFound);
}

// Either value may be left out; the empty optional is passed on to the adder as it is, not
// replaced by a default here.
void VixVirtualMachineImpl::CreateVMVideoCard(std::optional<std::int32_t> numDisplays,
                                              std::optional<std::int64_t> videoRamKB) {
  // Both texts are made once, since the trace line and the refusal message show the same values.
  const std::wstring displays = OptionalText(numDisplays);
  const std::wstring memory = OptionalText(videoRamKB);
  TraceDeviceCreation(kAdapterTraceCode, Common::Msg::VsphereCreatingVideoCard, displays, memory);
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeVideoCardAdder(devices, {numDisplays, videoRamKB, 0});
      },
      "CreateVMVideoCard",
      CallError(COMMON_ERROR_LOCATION, kCreateVideoCardErrorCode, Common::Msg::VsphereCreateVideoCardFailed,
                displays, memory, std::wstring()));
}

// Also replaces the caller's list, and shares its refresh with the other simple devices.
void VixVirtualMachineImpl::EnumerateNetworkAdapters(std::list<std::string>& ids) {
  RefreshDevices();
  ids = DeviceIds(devices_.networkAdapters);
}

// The adapter returned is a snapshot of the kept entry; changes made on the host afterwards don't
// show in it.
std::unique_ptr<VixNetAdapter> VixVirtualMachineImpl::GetNetAdapterById(const std::string& id) {
  return CopyOfDevice<VixNetAdapter>(devices_.networkAdapters, id, kNetAdapterNotFoundErrorCode,
                                     Common::Msg::VsphereNetAdapterNotFound);
}

// The trace line carries the adapter type as its number in first place, while the refusal text
// starts with the network name and leaves its second place empty.
void VixVirtualMachineImpl::CreateNetAdapter(NetworkAdapterType type, const std::string& networkName,
                                             const std::string& macAddress, bool startConnected) {
  TraceDeviceCreation(kAdapterTraceCode, Common::Msg::VsphereCreatingNetAdapter,
                      std::to_wstring(static_cast<std::int32_t>(type)), Utf8ToWide(networkName),
                      Utf8ToWide(macAddress));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeNICAdder(devices, {type, networkName, macAddress, 0, startConnected});
      },
      "CreateNetAdapter",
      CallError(COMMON_ERROR_LOCATION, kCreateNetAdapterErrorCode, Common::Msg::VsphereCreateNetAdapterFailed,
                Utf8ToWide(networkName), std::wstring(), Utf8ToWide(macAddress)));
}

// Names the network by switch uuid and port group key instead of by name. The key stands in for
// the network name in the trace line and the refusal text; the switch uuid reaches only the adder.
void VixVirtualMachineImpl::CreateDvsNetAdapter(NetworkAdapterType type, const std::string& switchUuid,
                                                const std::string& portgroupKey, const std::string& macAddress,
                                                bool startConnected) {
  TraceDeviceCreation(kAdapterTraceCode, Common::Msg::VsphereCreatingNetAdapter,
                      std::to_wstring(static_cast<std::int32_t>(type)), Utf8ToWide(portgroupKey),
                      Utf8ToWide(macAddress));
  // Runs under the same task name as CreateNetAdapter, so the name alone doesn't tell the two
  // kinds of addition apart.
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeDvsNICAdder(devices, {type, switchUuid, portgroupKey, macAddress, 0, startConnected});
      },
      "CreateNetAdapter",
      CallError(COMMON_ERROR_LOCATION, kCreateNetAdapterErrorCode, Common::Msg::VsphereCreateNetAdapterFailed,
                Utf8ToWide(portgroupKey), std::wstring(), Utf8ToWide(macAddress)));
}

// Read afresh every time, with the bus of each drive's IDE controller; the
// controller list is taken from the same read.
void VixVirtualMachineImpl::EnumerateCDRoms(std::list<std::string>& ids) {
  // Goes to ReadHardware directly because RefreshDevices may settle for the collections already
  // kept.
  DeviceCollections read = ReadHardware();
  for (VixCDRomImpl& drive : read.cdRoms) {
    // A drive knows its controller only by key, so the bus number has to be looked up: a drive
    // with controller key 201 takes the bus of the controller whose key is 201, say bus 1. A drive
    // without a match keeps the bus number it came with.
    for (VixDiskControllerImpl& controller : read.diskControllers) {
      if (controller.GetKey() == drive.GetControllerKey()) {
        drive.SetBusNumber(controller.GetBusNumber());
        // Device keys are unique within a machine, so the first match settles it.
        break;
      }
    }
  }
  // The ids must be taken before the move below, which gives the drives away.
  ids = DeviceIds(read.cdRoms);
  // Only the drives and controllers are stored; the other devices of this read are discarded, and
  // the kept ones stay as they were. Neither dirty flag is changed here.
  devices_.cdRoms = std::move(read.cdRoms);
  devices_.diskControllers = std::move(read.diskControllers);
}

// The copy carries the bus number that EnumerateCDRoms filled in, so call that first when the bus
// matters.
std::unique_ptr<VixCDRom> VixVirtualMachineImpl::GetCDRomById(const std::string& id) {
  return CopyOfDevice<VixCDRom>(devices_.cdRoms, id, kCDRomNotFoundErrorCode, Common::Msg::VsphereCDRomNotFound);
}

void VixVirtualMachineImpl::CreateCDRom(std::int32_t type, const std::string& name, std::int32_t controllerNumber,
                                        std::int32_t unitNumber) {
  // The caller must choose a controller: -1 is asserted against. The unit number isn't checked
  // here and reaches the adder as given.
  SAFE_ASSERT(GetSupp() && controllerNumber != -1);
  TraceDeviceCreation(kLayerTraceCode, Common::Msg::VsphereCreatingCDRom, std::to_wstring(type),
                      Utf8ToWide(name));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeCDAdder(devices, {type, name, controllerNumber, unitNumber});
      },
      "CreateCDRom",
      CallError(COMMON_ERROR_LOCATION, kCreateCDRomErrorCode, Common::Msg::VsphereCreateCDRomFailed,
                std::to_wstring(type), Utf8ToWide(name), std::wstring()));
}

// Returns a list of its own instead of filling one from the caller, as do the port and USB lists
// below.
std::list<std::string> VixVirtualMachineImpl::EnumerateFloppies() {
  RefreshDevices();
  return DeviceIds(devices_.floppies);
}

std::unique_ptr<VixFloppy> VixVirtualMachineImpl::GetFloppyById(const std::string& id) {
  return CopyOfDevice<VixFloppy>(devices_.floppies, id, kFloppyNotFoundErrorCode, Common::Msg::VsphereFloppyNotFound);
}

// The drive's name goes to the trace line and the adder, while the refusal text is given
// kFaultText in its place; the two port additions do the same.
void VixVirtualMachineImpl::CreateFloppy(std::int32_t type, const std::string& name) {
  TraceDeviceCreation(kLayerTraceCode, Common::Msg::VsphereCreatingFloppy, Utf8ToWide(name));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeFDDAdder(devices, {type, name, 0});
      },
      "CreateFloppy",
      CallError(COMMON_ERROR_LOCATION, kCreateFloppyErrorCode, Common::Msg::VsphereCreateFloppyFailed,
                kFaultText, std::wstring(), std::wstring()));
}

std::list<std::string> VixVirtualMachineImpl::EnumerateSerialPorts() {
  RefreshDevices();
  return DeviceIds(devices_.serialPorts);
}

// Looks in the kept ports only, so the id should come from an earlier EnumerateSerialPorts on this
// object or on the one it was cloned from.
std::unique_ptr<VixSerialPort> VixVirtualMachineImpl::GetSerialPortById(const std::string& id) {
  return CopyOfDevice<VixSerialPort>(devices_.serialPorts, id, kSerialPortNotFoundErrorCode,
                                     Common::Msg::VsphereSerialPortNotFound);
}

// The type and yieldOnPoll reach the adder but not the trace line, which shows just the name.
void VixVirtualMachineImpl::CreateSerialPort(std::int32_t type, const std::string& name, bool yieldOnPoll) {
  TraceDeviceCreation(kLayerTraceCode, Common::Msg::VsphereCreatingSerialPort, Utf8ToWide(name));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeSCIAdder(devices, {type, name, yieldOnPoll, 0});
      },
      "CreateSerialPort",
      CallError(COMMON_ERROR_LOCATION, kCreateSerialPortErrorCode, Common::Msg::VsphereCreateSerialPortFailed,
                kFaultText, std::wstring(), std::wstring()));
}

std::list<std::string> VixVirtualMachineImpl::EnumerateParallelPorts() {
  RefreshDevices();
  return DeviceIds(devices_.parallelPorts);
}

// Throws its own error code for an unknown id, which lets a caller tell a missing parallel port
// from a missing serial one.
std::unique_ptr<VixParallelPort> VixVirtualMachineImpl::GetParallelPortById(const std::string& id) {
  return CopyOfDevice<VixParallelPort>(devices_.parallelPorts, id, kParallelPortNotFoundErrorCode,
                                       Common::Msg::VsphereParallelPortNotFound);
}

// Like the serial port's, the trace line leaves out the type, so a log shows only the name that
// was asked for.
void VixVirtualMachineImpl::CreateParallelPort(std::int32_t type, const std::string& name) {
  TraceDeviceCreation(kLayerTraceCode, Common::Msg::VsphereCreatingParallelPort, Utf8ToWide(name));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeLPTAdder(devices, {type, name, 0});
      },
      "CreateParallelPort",
      CallError(COMMON_ERROR_LOCATION, kCreateParallelPortErrorCode, Common::Msg::VsphereCreateParallelPortFailed,
                kFaultText, std::wstring(), std::wstring()));
}

// Covers USB controllers only; SCSI controllers are listed further down by another path.
std::list<std::string> VixVirtualMachineImpl::EnumerateUsbControllers() {
  RefreshDevices();
  return DeviceIds(devices_.usbControllers);
}

std::unique_ptr<VixUsbController> VixVirtualMachineImpl::GetUsbControllerById(const std::string& id) {
  return CopyOfDevice<VixUsbController>(devices_.usbControllers, id, kUsbControllerNotFoundErrorCode,
                                        Common::Msg::VsphereUsbControllerNotFound);
}

// The type's number appears only in the trace line; the refusal text is given three empty
// arguments.
void VixVirtualMachineImpl::CreateUsbController(std::int32_t type) {
  TraceDeviceCreation(kLayerTraceCode, Common::Msg::VsphereCreatingUsbController, std::to_wstring(type));
  AddDevice(
      [&](const DeviceList& devices) {
        return MakeUsbAdder(devices, {type, 0});
      },
      "CreateUsbController",
      CallError(COMMON_ERROR_LOCATION, kCreateUsbControllerErrorCode, Common::Msg::VsphereCreateUsbControllerFailed,
                std::wstring(), std::wstring(), std::wstring()));
}

// Takes its controllers from GetControllersWithType, the route the disk controllers use, and not
// from RefreshDevices as the simple devices do.
std::list<std::string> VixVirtualMachineImpl::EnumerateSCSIControllers() {
  std::vector<std::shared_ptr<VixDiskController>> controllers;
  GetControllersWithType(ControllerType::SCSI, controllers);
  std::list<std::string> ids;
  // Only the ids leave this method, in the order the controllers came; the shared pointers are
  // released on return.
  for (const auto& controller : controllers) ids.push_back(controller->GetId());
  return ids;
}

}  // namespace VirtualWareRaw
