/*
 * Translates a template's parameters into the vim25 spec of a new machine. One constructor first
 * asks the host for its config options and delegates to the other, which fills identity and sizes,
 * then extra configuration, devices and disks. Many spec fields are pointers to members of the
 * object, so the initializer list gives the members their values before Fill hands out the
 * addresses. Controllers go into the spec ahead of the disks.
 */
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"

#include <functional>

#include "core/error/safe_assert.h"
#include "core/strings/text_conversion.h"
#include "logging/record/log.h"
#include "vsphere/connection/calls/creation_calls.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"
#include "vsphere/conversion/guest_os_ids.h"
#include "vsphere/conversion/inventory_names.h"
#include "vsphere/connection/value_as.h"
#include "vsphere/conversion/device_specs/device_adders.h"
#include "vsphere/conversion/device_specs/disk_adders.h"
#include "vsphere/vocabulary/vsphere_states.h"

namespace VirtualWareRaw {
namespace {

// Returns a copy, because the value read lives in the session's context and goes with its next
// purge. A missing property and one of another type both end in the property error.
ns1__ManagedObjectReference OwnedReferenceProperty(VixSupp& session, const ns1__ManagedObjectReference& object,
                                              const std::string& path) {
  const auto* value = detail::ValueAs<ns1__ManagedObjectReference>(session.GetDynamicProperty(object, path));
  if (value == nullptr) throw MakePropertyError(COMMON_ERROR_LOCATION, object.__item, path);
  return *value;
}

// Adds one device per record, in the order of the records; an empty list adds nothing.
template <class Record>
void AddDeviceForEach(VixVMConfigSpec& base, const DeviceList& defaults, const std::vector<Record>& records,
             std::shared_ptr<VixAddDeviceSpec> (*make)(const DeviceList&, const Record&)) {
  for (const Record& record : records) base.AddDevice(make(defaults, record));
}

// The record names the caller's line.
void LogBootDiskPlace(const char* pattern, const BootableDiskPlace& place,
                      const Logging::CallerLocation& location = Logging::CallerLocation::current()) {
  // The default argument is evaluated at the call, which is how the caller's place gets here. A
  // pattern must take three integers in this order: bus type, unit, controller.
  Logging::LogPrintf(location, Logging::DEBUG_TRACE, nullptr, pattern,
                     static_cast<int>(place.BusType), place.UnitNumber, place.ControllerNumber);
}

// The host's options for a new machine, through the environment browser of
// the pool's owner. The answer lives in the session's context until its next
// PurgeMemory.
const ns1__VirtualMachineConfigOption* QueryConfigOptions(VixSupp& session, const ns1__ManagedObjectReference& pool,
                                                          const VMParameters& params) {
  SAFE_ASSERT(!params.Name.empty() && !params.StorageName.empty());
  SAFE_ASSERT(params.MemoryMB && params.Processors && params.ProcessorCores);
  // Two reads lead from the pool to the browser: first the compute resource that owns the pool,
  // then that owner's environment browser.
  const ns1__ManagedObjectReference owner = OwnedReferenceProperty(session, pool, "owner");
  ns1__ManagedObjectReference browser = OwnedReferenceProperty(session, owner, "environmentBrowser");
  return Calls::QueryConfigOption(session, browser, params.HostId,
                                  CallError(COMMON_ERROR_LOCATION, kCreateVMErrorCode,
                                            Common::Msg::VsphereCreateVirtualMachineFailed, params.Name, kFaultText));
}

}  // namespace

CachedVMConfigSpec::CachedVMConfigSpec(VixSupp& session, const VixApiVersion& version,
                                       const ns1__ManagedObjectReference& pool, const VMParameters& params,
                                       const ExtraConfiguration& extra, std::shared_ptr<VixVMConfigSpec> base)
    : CachedVMConfigSpec(version, QueryConfigOptions(session, pool, params), params, extra, std::move(base)) {}

// A firmware type other than Efi becomes "bios". The options are used while the constructor runs
// and are not kept.
CachedVMConfigSpec::CachedVMConfigSpec(const VixApiVersion& version, const ns1__VirtualMachineConfigOption* options,
                                       const VMParameters& params, const ExtraConfiguration& extra,
                                       std::shared_ptr<VixVMConfigSpec> base)
    : base_(std::move(base)),
      name_(Common::WideToNarrow(params.Name)),
      annotation_(Common::WideToNarrow(params.Annotation)),
      guestId_(ToNativeGuestOsId(params.GuestOsId)),
      vmPathName_(MakeDatastorePath(params.StorageName)),
      memoryMB_(static_cast<LONG64>(params.MemoryMB)),
      processors_(static_cast<int>(params.Processors)),
      coresPerSocket_(static_cast<int>(params.ProcessorCores)),
      hardwareVersion_(params.HardwareVersion),
      changeTracking_(params.ChangeBlockTracking),
      firmware_(params.FirmwareType == static_cast<std::int32_t>(VMFirmwareType::Efi) ? "efi" : "bios") {
  SAFE_ASSERT(options != nullptr);
  // Stands in when there are no options, so the adders still get a list to search. The version
  // text is then empty, and as an empty text sorts before any other, a requested hardware version
  // is not sent.
  static const DeviceList kNoDevices;
  const DeviceList& defaults = options != nullptr ? options->defaultDevice : kNoDevices;
  Fill(version, options != nullptr ? options->version : std::string());
  FillExtraConfiguration(extra);
  AddDevices(defaults, params);
  AddDisks(defaults, params);
}

void CachedVMConfigSpec::AddDevice(std::shared_ptr<VixAddDeviceSpec> device) {
  // A string literal is not null, so its negation is false and the assert fires on each call.
  SAFE_ASSERT(!"Never call here");
  base_->AddDevice(std::move(device));
}

void CachedVMConfigSpec::Fill(const VixApiVersion& version, const std::string& optionsVersion) {
  ns1__VirtualMachineConfigSpec& spec = *base_->GetSpec();
  files_.vmPathName = &vmPathName_;
  spec.name = &name_;
  spec.annotation = &annotation_;
  spec.guestId = &guestId_;
  spec.files = &files_;
  spec.memoryMB = &memoryMB_;
  spec.numCPUs = &processors_;
  // Cores per socket and firmware came with API 5; for older servers the fields stay unset and are
  // not sent.
  if (version.major >= 5) spec.numCoresPerSocket = &coresPerSocket_;
  // Compared as texts, as the server's version names are ("vmx-13" >= "vmx-9" is false).
  if (!hardwareVersion_.empty() && optionsVersion >= hardwareVersion_) spec.version = &hardwareVersion_;
  spec.changeTrackingEnabled = &changeTracking_;
  if (version.major >= 5) spec.firmware = &firmware_;
}

void CachedVMConfigSpec::FillExtraConfiguration(const ExtraConfiguration& extra) {
  // Sized once before any address is taken: the spec points into these elements, and growing the
  // vector later would move them.
  extraOptions_.resize(extra.size());
  ns1__VirtualMachineConfigSpec& spec = *base_->GetSpec();
  // Entries the base spec already had are dropped, not merged.
  spec.extraConfig.clear();
  auto entry = extra.begin();
  for (ExtraOption& option : extraOptions_) {
    option.option.key = Common::WideToNarrow(entry->first);
    // An option's value is of any type in vim25, so the text travels in an xsd__string object that
    // carries its type.
    option.value.__item = Common::WideToNarrow(entry->second);
    option.option.value = &option.value;
    spec.extraConfig.push_back(&option.option);
    ++entry;
  }
}

void CachedVMConfigSpec::AddDevices(const DeviceList& defaults, const VMParameters& params) {
  VixVMConfigSpec& base = *base_;
  AddDeviceForEach(base, defaults, params.VideoCards, &MakeVideoCardAdder);
  AddDeviceForEach(base, defaults, params.NetAdapters, &MakeNICAdder);
  AddDeviceForEach(base, defaults, params.DvsNetAdapters, &MakeDvsNICAdder);
  AddDeviceForEach(base, defaults, params.CDRoms, &MakeCDAdder);
  AddDeviceForEach(base, defaults, params.Floppies, &MakeFDDAdder);
  AddDeviceForEach(base, defaults, params.SerialPorts, &MakeSCIAdder);
  AddDeviceForEach(base, defaults, params.ParallelPorts, &MakeLPTAdder);
  AddDeviceForEach(base, defaults, params.UsbControllers, &MakeUsbAdder);
  AddDeviceForEach(base, defaults, params.SCSIControllers, &MakeSCSIAdder);
  // SATA and NVMe controllers are given as bare bus numbers instead of records, so they are added
  // by loops of their own.
  for (std::int32_t bus : params.SATAControllers) base.AddDevice(MakeSATAAdder(defaults, bus));
  for (std::int32_t bus : params.NVMEControllers) base.AddDevice(MakeNVMEAdder(defaults, bus));
}

void CachedVMConfigSpec::AddDisks(const DeviceList& defaults, const VMParameters& params) {
  // A copy, since the wish may be dropped below while the parameters stay as they are.
  BootableDiskPlace boot = params.BootableDisk;
  // Each non-empty list counts as 1. Three SCSI disks alone give 1, and the boot wish is dropped;
  // SCSI together with NVMe gives 2, and it is kept. Attached disks are not counted.
  const int diskBuses = !params.ScsiDisks.empty() + !params.IdeDisks.empty() + !params.SataDisks.empty() +
                        !params.NvmeDisks.empty();
  // A machine with disks on one bus kind boots from them without being told.
  if (diskBuses == 1) {
    Logging::LogPrintf(Logging::CallerLocation::current(), Logging::INFORMATION, nullptr,
                       "Forcibly skip bootable disk setting\n");
    // Logged before the reset, so that the record shows the place that was asked for.
    LogBootDiskPlace("Skip bootable disk setting for disk busType:'%d', devNumber:'%d', controllerNum:'%d'\n", boot);
    boot = BootableDiskPlace{};
  }
  VixVMConfigSpec& base = *base_;
  std::int32_t bootKey = 0;
  // One row per bus kind: its disks, its type for the boot comparison and its adder. The rows set
  // the order in which disks enter the spec: IDE, SCSI, SATA, NVMe.
  const struct {
    const std::vector<VixAddDeviceSpec::HDD>& disks;
    ControllerType bus;
    std::shared_ptr<VixAddDeviceSpec> (*make)(const DeviceList&, const VixAddDeviceSpec::HDD&);
  } lists[] = {{params.IdeDisks, ControllerType::IDE, &MakeIdeHDDAdder},
               {params.ScsiDisks, ControllerType::SCSI, &MakeScsiHDDAdder},
               {params.SataDisks, ControllerType::SATA, &MakeSataHDDAdder},
               {params.NvmeDisks, ControllerType::NVME, &MakeNvmeHDDAdder}};
  for (const auto& list : lists) {
    for (const VixAddDeviceSpec::HDD& disk : list.disks) {
      base.AddDevice(list.make(defaults, disk));
      // Bus kind, controller and unit must all agree. A boot place of SCSI, controller 1, unit 0
      // picks the SCSI disk with BusNumber 1 and UnitNumber 0.
      if (list.bus != boot.BusType || disk.BusNumber != boot.ControllerNumber || disk.UnitNumber != boot.UnitNumber)
        continue;
      LogBootDiskPlace("Add to spec the bootable disk with params busType:'%d', devNumber:'%d', controllerNum:'%d'\n", boot);
      // Counts on AddDevice having just appended this disk's change, so it must be read before
      // another device is added. If several disks match, the last one wins.
      bootKey = base.GetSpec()->deviceChange.back()->device->key;
    }
  }
  // 0 stands for no match; the base spec's boot options are then left as they were.
  if (bootKey != 0) {
    bootableDisk_.deviceKey = bootKey;
    bootOptions_.bootOrder.push_back(&bootableDisk_);
    base.GetSpec()->bootOptions = &bootOptions_;
  }
  // Attached after the boot disk has been settled, so these disks are not candidates for it.
  AddDeviceForEach(base, defaults, params.IdeAttachedDisks, &MakeIDEDiskAttacher);
  AddDeviceForEach(base, defaults, params.ScsiAttachedDisks, &MakeSCSIDiskAttacher);
}

}  // namespace VirtualWareRaw
