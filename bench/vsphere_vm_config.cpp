// The configuration spec of a new machine with 60 devices (video card, ten
// network adapters, four CD drives, floppies, serial and parallel ports, USB
// and disk controllers, 30 disks): the template's parameters turned into the
// spec by the device adders and serialised, against the same spec built by
// hand in the binding's own objects and serialised the same way, in
// interleaved pairs. Before timing, the two serialisations are checked to be
// the same text.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "paired_runs.h"
#include "soapH.h"
#include "vsphere/conversion/config_specs/cached_vm_config_spec.h"

namespace {

using namespace VirtualWareRaw;

// Both sides read these four counts, so one change reaches both. The SCSI controllers are fixed at
// three, though: twenty disks at seven a bus fill buses 0 to 2 (7 + 7 + 6), and a 22nd disk would
// need a fourth controller on both sides.
constexpr int kNics = 10;
constexpr int kScsiDisks = 20;
constexpr int kSataDisks = 5;
constexpr int kNvmeDisks = 5;

// The parts add up to 60: 1 video card, 10 adapters, 4 CD drives, 2 floppies, 4 serial and 2
// parallel ports, 2 USB, 3 SCSI, 1 SATA and 1 NVMe controllers, and 30 disks. HandBuilt::Build
// repeats the literal counts and texts, so the two have to change together.
VMParameters SixtyDevices() {
  VMParameters params;
  params.Name = L"bench01";
  params.StorageName = "ds1";
  params.MemoryMB = 4096;
  params.VideoCards = {{1, 8192, 0}};
  for (int i = 0; i < kNics; ++i)
    params.NetAdapters.push_back({NetworkAdapterType::VMXNet3, "VM Network", "", i, true});
  for (int i = 0; i < 4; ++i) params.CDRoms.push_back({1, "[ds1] media.iso", i / 2, i % 2});
  for (int i = 0; i < 2; ++i) params.Floppies.push_back({1, "[ds1] a.flp", i});
  for (int i = 0; i < 4; ++i) params.SerialPorts.push_back({2, "[ds1] com.txt", false, i});
  for (int i = 0; i < 2; ++i) params.ParallelPorts.push_back({2, "[ds1] lpt.txt", i});
  params.UsbControllers = {{1, 0}, {2, 1}};
  for (int bus = 0; bus < 3; ++bus) params.SCSIControllers.push_back({ScsiControllerType::Paravirtual, bus});
  params.SATAControllers = {0};
  params.NVMEControllers = {0};
  // Units run from 0 to 6 on each bus and so stay below 7, the unit a SCSI controller takes
  // itself. The last number is the provisioning; its counterpart in Build is thin for 3, neither
  // thin nor scrubbed for 0, and eagerly scrubbed for 2.
  for (int i = 0; i < kScsiDisks; ++i) params.ScsiDisks.push_back({1048576, i / 7, i % 7, "[ds1]", 3});
  for (int i = 0; i < kSataDisks; ++i) params.SataDisks.push_back({1048576, 0, i, "[ds1]", 0});
  for (int i = 0; i < kNvmeDisks; ++i) params.NvmeDisks.push_back({1048576, 0, i, "[ds1]", 2});
  return params;
}

// The host's default devices: PCI, two IDE and an SIO controller.
struct DefaultDevices {
  DefaultDevices() {
    // HandBuilt uses these keys as parents: 100 for the video card, adapters and controllers, 200
    // and 201 for the CD drives, 400 for floppies and ports.
    pci.key = 100;
    ide0.key = 200;
    ide1.key = 201;
    ide1.busNumber = 1;
    sio.key = 400;
    options.version = "vmx-19";
    // The list holds addresses of sibling members, so a copy of this struct would still point into
    // the object it was copied from. Keep the one instance in place while options is in use.
    options.defaultDevice = {&pci, &ide0, &ide1, &sio};
  }
  ns1__VirtualPCIController pci;
  ns1__VirtualIDEController ide0, ide1;
  ns1__VirtualSIOController sio;
  ns1__VirtualMachineConfigOption options;
};

// Owns one binding context and the text of the last Write. The reference that Write returns holds
// that text only until the next Write on the same object replaces it.
class Serialiser {
 public:
  Serialiser() : context_(soap_new1(SOAP_C_UTFSTRING)) {}
  ~Serialiser() { soap_free(context_); }
  soap* Context() { return context_; }
  const std::string& Write(const ns1__VirtualMachineConfigSpec& spec) {
    // Empties the stream kept from the previous call; otherwise each spec would be appended to the
    // ones before it.
    out_.str({});
    context_->os = &out_;
    soap_write_ns1__VirtualMachineConfigSpec(context_, &spec);
    context_->os = nullptr;
    text_ = out_.str();
    return text_;
  }

 private:
  soap* context_;
  std::ostringstream out_;
  std::string text_;
};

// The spec is destroyed on return, but the result refers to the text inside the serialiser and so
// outlives it.
const std::string& OursOnce(Serialiser& serialiser, const VMParameters& params, const DefaultDevices& defaults) {
  CachedVMConfigSpec spec({7, 0, 0}, &defaults.options, params, {}, CreateVixVMConfigSpec());
  return serialiser.Write(*spec.GetSpec());
}

// The same spec, each object made in the binding's context by hand.
class HandBuilt {
 public:
  explicit HandBuilt(soap* context) : c_(context) {}

  // Devices go in by the order of the lists in SixtyDevices, since the texts are compared whole.
  // New devices have negative keys, by which others in the same spec refer to them: the SCSI
  // controller of bus 1 is -1001, and disks 7 to 13 name -1001 as their controller.
  ns1__VirtualMachineConfigSpec* Build() {
    auto* spec = soap_new_ns1__VirtualMachineConfigSpec(c_);
    spec->name = soap_new_std__string(c_);
    *spec->name = "bench01";
    // SixtyDevices sets no guest, processor counts, change tracking or firmware, so the values
    // written here have to equal what the device adders fill in by default.
    spec->guestId = soap_new_std__string(c_);
    *spec->guestId = "otherGuest";
    spec->annotation = soap_new_std__string(c_);
    spec->files = soap_new_ns1__VirtualMachineFileInfo(c_);
    spec->files->vmPathName = Text("[ds1]");
    spec->numCPUs = Int(1);
    spec->numCoresPerSocket = Int(1);
    spec->memoryMB = soap_new_LONG64(c_);
    *spec->memoryMB = 4096;
    spec->changeTrackingEnabled = Bool(false);
    spec->firmware = Text("bios");

    auto* video = soap_new_ns1__VirtualMachineVideoCard(c_);
    video->key = -500;
    video->controllerKey = Int(100);  // a video card has no connect info
    video->numDisplays = Int(1);
    video->videoRamSizeInKB = soap_new_LONG64(c_);
    *video->videoRamSizeInKB = 8192;
    Add(*spec, video);
    for (int i = 0; i < kNics; ++i) {
      auto* nic = soap_new_ns1__VirtualVmxnet3(c_);
      auto* backing = soap_new_ns1__VirtualEthernetCardNetworkBackingInfo(c_);
      backing->deviceName = "VM Network";
      backing->useAutoDetect = Bool(false);
      nic->backing = backing;
      nic->addressType = Text("generated");
      nic->macAddress = Text("");
      Add(*spec, Connected(nic, -4000 - i, 100));
    }
    for (int i = 0; i < 4; ++i) {
      auto* cd = soap_new_ns1__VirtualCdrom(c_);
      auto* iso = soap_new_ns1__VirtualCdromIsoBackingInfo(c_);
      iso->fileName = "[ds1] media.iso";
      cd->backing = iso;
      cd->unitNumber = Int(i % 2);
      // For i = 3 the key is -3000 - 2 - 1 = -3003, on controller 201 as unit 1.
      Add(*spec, Connected(cd, -3000 - 2 * (i / 2) - i % 2, 200 + i / 2));
    }
    for (int i = 0; i < 2; ++i) {
      auto* floppy = soap_new_ns1__VirtualFloppy(c_);
      auto* image = soap_new_ns1__VirtualFloppyImageBackingInfo(c_);
      image->fileName = "[ds1] a.flp";
      floppy->backing = image;
      Add(*spec, Connected(floppy, -8000 - i, 400));
    }
    for (int i = 0; i < 4; ++i) {
      auto* port = soap_new_ns1__VirtualSerialPort(c_);
      auto* file = soap_new_ns1__VirtualSerialPortFileBackingInfo(c_);
      file->fileName = "[ds1] com.txt";
      port->backing = file;
      Add(*spec, Connected(port, -9000 - i, 400));
    }
    for (int i = 0; i < 2; ++i) {
      auto* port = soap_new_ns1__VirtualParallelPort(c_);
      auto* file = soap_new_ns1__VirtualParallelPortFileBackingInfo(c_);
      file->fileName = "[ds1] lpt.txt";
      port->backing = file;
      Add(*spec, Connected(port, -10000 - i, 400));
    }
    auto* usb2 = soap_new_ns1__VirtualUSBController(c_);
    usb2->ehciEnabled = Bool(true);
    Add(*spec, Connected(usb2, -7000, 100));
    Add(*spec, Connected(soap_new_ns1__VirtualUSBXHCIController(c_), -14001, 100));
    for (int bus = 0; bus < 3; ++bus) {
      auto* scsi = soap_new_ns1__ParaVirtualSCSIController(c_);
      scsi->busNumber = bus;
      scsi->sharedBus = "noSharing";
      Add(*spec, Connected(scsi, -1000 - bus, 100));
    }
    Add(*spec, Connected(soap_new_ns1__VirtualAHCIController(c_), -5000, 100));
    Add(*spec, Connected(soap_new_ns1__VirtualNVMEController(c_), -11000, 100));
    // Every bus has its own block of 16 keys, so disks of different buses cannot collide: disk 19
    // is unit 5 of bus 2, with key -2000 - 32 - 5 = -2037 and controller -1002.
    for (int i = 0; i < kScsiDisks; ++i)
      AddDisk(*spec, -2000 - 16 * (i / 7) - i % 7, -1000 - i / 7, i % 7, true, false);
    for (int i = 0; i < kSataDisks; ++i) AddDisk(*spec, -6000 - i, -5000, i, false, false);
    for (int i = 0; i < kNvmeDisks; ++i) AddDisk(*spec, -12000 - i, -11000, i, false, true);
    return spec;
  }

 private:
  // Optional fields of the binding are pointers, and a null one is left out of the XML. This
  // helper and the next two allocate the value in the context, which owns it until PeerOnce clears
  // it.
  std::string* Text(const char* text) {
    auto* value = soap_new_std__string(c_);
    *value = text;
    return value;
  }
  int* Int(int number) {
    int* value = soap_new_int(c_);
    *value = number;
    return value;
  }
  bool* Bool(bool flag) {
    bool* value = soap_new_bool(c_);
    *value = flag;
    return value;
  }
  ns1__VirtualDevice* Connected(ns1__VirtualDevice* device, int key, int controllerKey) {
    device->key = key;
    device->controllerKey = Int(controllerKey);
    auto* connect = soap_new_ns1__VirtualDeviceConnectInfo(c_);
    connect->startConnected = true;
    connect->connected = true;
    device->connectable = connect;
    return device;
  }
  // Returns the change so that AddDisk can set a file operation on it; the other callers have
  // nothing to add.
  ns1__VirtualDeviceConfigSpec* Add(ns1__VirtualMachineConfigSpec& spec, ns1__VirtualDevice* device) {
    auto* change = soap_new_ns1__VirtualDeviceConfigSpec(c_);
    change->operation = soap_new_ns1__VirtualDeviceConfigSpecOperation(c_);
    *change->operation = ns1__VirtualDeviceConfigSpecOperation__add;
    change->device = device;
    spec.deviceChange.push_back(change);
    return change;
  }
  void AddDisk(ns1__VirtualMachineConfigSpec& spec, int key, int controllerKey, int unit, bool thin, bool eager) {
    auto* disk = soap_new_ns1__VirtualDisk(c_);
    auto* backing = soap_new_ns1__VirtualDiskFlatVer2BackingInfo(c_);
    backing->fileName = "[ds1]";
    backing->diskMode = "persistent";
    backing->thinProvisioned = Bool(thin);
    backing->eagerlyScrub = Bool(eager);
    disk->backing = backing;
    disk->capacityInKB = 1048576;
    disk->unitNumber = Int(unit);
    auto* change = Add(spec, Connected(disk, key, controllerKey));
    // A disk needs more than the add operation: this asks the host to create its backing file, for
    // which the spec names only the datastore.
    change->fileOperation = soap_new_ns1__VirtualDeviceConfigSpecFileOperation(c_);
    *change->fileOperation = ns1__VirtualDeviceConfigSpecFileOperation__create;
  }

  soap* c_;
};

// Write has copied the XML into the serialiser before the objects go, so the returned text
// survives the clean-up. soap_destroy has to come before soap_end: the first deletes the class
// instances, the second the remaining data of the context. Without them each round's objects would
// pile up.
const std::string& PeerOnce(Serialiser& serialiser) {
  soap* context = serialiser.Context();
  const std::string& text = serialiser.Write(*HandBuilt(context).Build());
  soap_destroy(context);
  soap_end(context);
  return text;
}

void BM_ConfigSpecOf60DevicesAgainstHandBuilt(benchmark::State& state) {
  const VMParameters params = SixtyDevices();
  const DefaultDevices defaults;
  Serialiser ours, peer;
  // Two serialisers are needed because both functions return references into them; with a shared
  // one the comparison would be of a text with itself.
  if (OursOnce(ours, params, defaults) != PeerOnce(peer)) {
    state.SkipWithError("the two sides serialise different specs");
    return;
  }
  BenchPairs::RunInterleavedPairs(
      state, 50, [&] { benchmark::DoNotOptimize(OursOnce(ours, params, defaults).size()); },
      [&] { benchmark::DoNotOptimize(PeerOnce(peer).size()); });
}
BENCHMARK(BM_ConfigSpecOf60DevicesAgainstHandBuilt)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
