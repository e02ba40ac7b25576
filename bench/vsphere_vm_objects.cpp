// Describing 500 virtual machines with their devices against the stand-in
// vim25 server on loopback, two ways:
// - through the machine objects: per machine one object, its description
//   (one RetrieveProperties), its simple devices (one device-list read) and
//   its disks (another device-list read);
// - through one property-collector call of the machine view that returns
//   all 500 machines with their devices.
// Counters: the requests each way sends per round, rounds per second, and
// the peak resident memory each leaves behind (kB).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <list>
#include <map>
#include <memory>
#include <string>

#include "soapH.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/records/machines_view.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"
#include "vsphere/soap_stand_in.h"
#include "vsphere/vm/machine/vix_virtual_machine.h"

namespace {

using VsphereTest::CannedReply;
using VsphereTest::Property;
using VsphereTest::SoapStandIn;

constexpr int kDescribedMachines = 500;

// The three devices belong together: the disk's controllerKey 1000 is the key of the SCSI
// controller, which lets DescribeThroughObject find a controller for the disk, and the single
// network card is what both benchmarks count. Only the disk's file name depends on id, which goes
// into the XML unescaped.
std::string DevicesProperty(const std::string& id) {
  return Property("config.hardware.device", "ArrayOfVirtualDevice",
                  "<VirtualDevice xsi:type=\"VirtualLsiLogicController\"><key>1000</key><busNumber>0</busNumber>"
                  "<sharedBus>noSharing</sharedBus></VirtualDevice>"
                  "<VirtualDevice xsi:type=\"VirtualE1000\"><key>4000</key><deviceInfo><label>Network adapter 1"
                  "</label><summary>VM Network</summary></deviceInfo><connectable><startConnected>true"
                  "</startConnected><allowGuestControl>true</allowGuestControl><connected>true</connected>"
                  "</connectable><controllerKey>100</controllerKey><unitNumber>7</unitNumber><addressType>generated"
                  "</addressType><macAddress>00:50:56:00:00:01</macAddress></VirtualDevice>"
                  "<VirtualDevice xsi:type=\"VirtualDisk\"><key>2000</key><backing "
                  "xsi:type=\"VirtualDiskFlatVer2BackingInfo\"><fileName>[datastore1] machine " +
                      id +
                      "/machine.vmdk</fileName><diskMode>persistent</diskMode><thinProvisioned>true"
                      "</thinProvisioned></backing><controllerKey>1000</controllerKey><unitNumber>0</unitNumber>"
                      "<capacityInKB>16777216</capacityInKB></VirtualDevice>");
}

// The index spreads the machines over eight hosts, so machine 13 runs on host-5. Adding 1000 keeps
// the end of the uuid at four digits: machine 7 ends in 1007 and the last one, 499, in 1499, which
// gives the final group its twelve digits.
std::string DescribedMachine(int i) {
  const std::string id = std::to_string(i);
  return "<returnval><obj type=\"VirtualMachine\">vm-" + id + "</obj>" +
         Property("config.name", "xsd:string", "machine " + id) + Property("name", "xsd:string", "machine " + id) +
         Property("runtime.host", "ManagedObjectReference", "host-" + std::to_string(i % 8)) +
         Property("config.uuid", "xsd:string", "4213a1b2-0000-0000-0000-00000000" + std::to_string(1000 + i)) +
         Property("config.hardware.memoryMB", "xsd:int", "4096") + Property("config.hardware.numCPU", "xsd:int", "2") +
         Property("config.guestId", "xsd:string", "windows2019srv_64Guest") +
         Property("config.files.vmPathName", "xsd:string", "[datastore1] machine " + id + "/machine.vmx") +
         Property("guest.toolsStatus", "VirtualMachineToolsStatus", "toolsOk") +
         Property("summary.runtime.connectionState", "VirtualMachineConnectionState", "connected") +
         Property("runtime.powerState", "VirtualMachinePowerState", "poweredOn") +
         Property("config.version", "xsd:string", "vmx-15") + DevicesProperty(id) + "</returnval>";
}

// Maps each operation to its reply. The retrieval text is placed inside the RetrieveProperties
// response as it is, so it has to be well-formed XML; an empty one gives a response without
// objects.
std::map<std::string, CannedReply> Replies(const std::string& retrieval) {
  return {{"RetrieveServiceContent", VsphereTest::ServiceContentReply()},
          {"Login", {200, "<LoginResponse xmlns=\"urn:vim25\"/>"}},
          {"Logout", {200, "<LogoutResponse xmlns=\"urn:vim25\"/>"}},
          {"RetrieveProperties",
           {200, "<RetrievePropertiesResponse xmlns=\"urn:vim25\">" + retrieval + "</RetrievePropertiesResponse>"}}};
}

// The value is the highest resident size the process has reached, in kB on Linux, and it never
// falls. A difference of two readings therefore shows only growth past the earlier peak: 90000
// then 95000 gives 5000, and a run that stays under the peak gives 0. A benchmark that runs second
// starts from the peak of the first.
long VmObjectsPeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One machine's description, simple devices and disks through its object;
// false when something is missing.
bool DescribeThroughObject(VirtualWareRaw::VixSupp& session, int i) {
  // The steps below follow the order of the replies queued by the caller: the description, the
  // device list for the adapters, then the device list for the disks. Reordering them would hand a
  // step the wrong reply.
  auto machine = VirtualWareRaw::CreateVixVirtualMachine("vm-" + std::to_string(i), &session, nullptr,
                                                         VirtualWareRaw::VirtualMachine{}, {7, 0, 0});
  if (machine->GetName().empty()) return false;
  std::list<std::string> adapters;
  machine->EnumerateNetworkAdapters(adapters);
  auto disks = machine->GetHardDisks();
  std::unique_ptr<VirtualWareRaw::VixDisk> disk;
  // The order of the conditions matters: Next fills the pointer, and only when it succeeds is the
  // disk asked for its controller.
  return adapters.size() == 1 && disks->Next(disk) && disk->GetController() != nullptr;
}

void BM_VmObjectsDescribe500Machines(benchmark::State& state) {
  // Every machine is asked by its own requests; one machine's replies serve
  // all. A single-property read takes the object's first property.
  SoapStandIn server(Replies(""));
  // Machine 7 stands for all 500, so the checks prove that a description is complete, not that it
  // belongs to the machine asked for.
  const CannedReply description = Replies(DescribedMachine(7)).at("RetrieveProperties");
  const CannedReply devices = VsphereTest::PropertiesReply("VirtualMachine", "vm-7", DevicesProperty("7"));
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  const long before = VmObjectsPeakKb();
  // Read after the session is made, so requests sent while connecting are not counted in the
  // rounds.
  const std::size_t callsBefore = server.Calls().size();
  for (auto _ : state) {
    for (int i = 0; i < kDescribedMachines; ++i) {
      // Exactly one machine's worth of replies, queued just before its requests. If the machine
      // object starts to send more or fewer requests, this list has to change with it, or
      // leftovers would shift into the next machine.
      server.Queue("RetrieveProperties", {description, devices, devices});
      if (!DescribeThroughObject(*session, i)) {
        // SkipWithError only marks the run as failed; the return is what leaves the loop, and it
        // also passes over the counters.
        state.SkipWithError("a machine was not described whole");
        return;
      }
      // The machine object and its disks are local to DescribeThroughObject and already destroyed
      // here, so none of them outlives the purge.
      session->PurgeMemory();
    }
  }
  // With three requests a machine this comes to 3 x 500 = 1500. The iteration count is final only
  // after the loop.
  state.counters["requests_per_round"] =
      static_cast<double>(server.Calls().size() - callsBefore) / static_cast<double>(state.iterations());
  state.counters["rounds_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_growth_kb"] = static_cast<double>(VmObjectsPeakKb() - before);
}
// Real time includes waiting for the loopback server, which the CPU time of the benchmark thread
// would leave out; the rate counter follows the same clock.
BENCHMARK(BM_VmObjectsDescribe500Machines)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VmViewDescribe500MachinesInOneCall(benchmark::State& state) {
  std::string all;
  for (int i = 0; i < kDescribedMachines; ++i) all += DescribedMachine(i);
  // The replies are joined before the timed loop and stay the same for each round, so nothing has
  // to be queued here.
  SoapStandIn server(Replies(all));
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  const long before = VmObjectsPeakKb();
  const std::size_t callsBefore = server.Calls().size();
  for (auto _ : state) {
    // The view of the previous round was destroyed at the end of its iteration, so the purge comes
    // when no view exists.
    session->PurgeMemory();
    // A new view each round, so machines of an earlier round cannot add to the count checked
    // below. The handler receives its address, so the view has to live until RetrieveContents
    // returns.
    VirtualWareRaw::MachinesView view;
    VirtualWareRaw::RetrieveContents(
        session, VirtualWareRaw::VMViewSelectionBuilder::MakeObjectSpecs(session->GetServiceContent().rootFolder),
        VirtualWareRaw::MakeVMPropertySpecs({7, 0, 0}), VirtualWareRaw::MakeVMViewContentsHandler(&view));
    // The size is tested first, which makes back() valid. Looking at the last machine shows that
    // the reply was read to its end, devices included.
    if (view.machines.size() != kDescribedMachines || view.machines.back().networkAdapters.size() != 1) {
      state.SkipWithError("the view did not describe every machine");
      return;
    }
  }
  // One collector request a round gives 1 here, against 1500 through the machine objects.
  state.counters["requests_per_round"] =
      static_cast<double>(server.Calls().size() - callsBefore) / static_cast<double>(state.iterations());
  state.counters["rounds_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_growth_kb"] = static_cast<double>(VmObjectsPeakKb() - before);
}
BENCHMARK(BM_VmViewDescribe500MachinesInOneCall)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
