// Reading 1,000 virtual machines through the machine view against the
// stand-in vim25 server on loopback:
// - the view's RetrieveProperties with the VM view's traversal and
//   properties, handled into a MachinesView, calls per second;
// - the same request sent by one curl process (one connection per call, as
//   the stand-in closes each) and each reply parsed with libxml2 into a
//   tree that is walked once, calls per second; and the two in interleaved
//   pairs;
// - the peak resident memory each leaves behind (kB).

#include <benchmark/benchmark.h>

#include <sys/resource.h>


#include "curl_libxml2_peer.h"
#include "paired_runs.h"
#include "soapH.h"
#include "support/peers.h"
#include "vsphere/connection/collector/property_collector.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/conversion/inventory/view_selections.h"
#include "vsphere/conversion/inventory/vm_view_handlers.h"
#include "vsphere/soap_stand_in.h"

namespace {

using VsphereTest::CannedReply;
using VsphereTest::Property;
using VsphereTest::SoapStandIn;

// The reply is built with this many machines, and ReadView accepts a view only with exactly as
// many, so the two stay in step through this constant. MachineObject's UUIDs rely on 1000 + i
// having four digits, which holds up to 9,000 machines.
constexpr int kMachines = 1000;
// One Run of the curl peer makes this many calls, so the stand-alone curl benchmark multiplies its
// iterations by it to get calls.
constexpr int kViewCurlCalls = 20;
// Calls a side makes in each interleaved pair: enough pairs in a few seconds.
constexpr int kViewPairCalls = 10;

// The index drives the values that differ between machines; the rest is the same for each. For i =
// 251 the id is vm-251, the host is host-3 (251 % 8), the UUIDs end in 000000001251, and the last
// octet of the IP address is 1, shared with machine 1. The single VirtualDisk matters to ReadView,
// which expects one disk file in the last machine.
std::string MachineObject(int i) {
  const std::string id = std::to_string(i);
  const std::string host = "host-" + std::to_string(i % 8);
  return "<returnval><obj type=\"VirtualMachine\">vm-" + id + "</obj>" + Property("name", "xsd:string", "machine " + id) +
         Property("parent", "ManagedObjectReference", "group-v3") +
         Property("runtime.host", "ManagedObjectReference", host) +
         Property("config.uuid", "xsd:string", "4213a1b2-0000-0000-0000-00000000" + std::to_string(1000 + i)) +
         Property("config.instanceUuid", "xsd:string", "5013a1b2-0000-0000-0000-00000000" + std::to_string(1000 + i)) +
         Property("runtime.powerState", "VirtualMachinePowerState", "poweredOn") +
         Property("config.hardware.memoryMB", "xsd:int", "4096") + Property("config.hardware.numCPU", "xsd:int", "2") +
         Property("config.hardware.numCoresPerSocket", "xsd:int", "1") +
         Property("config.guestFullName", "xsd:string", "Microsoft Windows Server 2019 (64-bit)") +
         Property("config.guestId", "xsd:string", "windows2019srv_64Guest") +
         Property("config.files.vmPathName", "xsd:string", "[datastore1] machine " + id + "/machine.vmx") +
         Property("guest.toolsStatus", "VirtualMachineToolsStatus", "toolsOk") +
         Property("guest.net", "ArrayOfGuestNicInfo",
                  "<GuestNicInfo><network>VM Network</network><ipAddress>10.0.0." + std::to_string(i % 250) +
                      "</ipAddress><macAddress>00:50:56:00:00:01</macAddress><connected>true</connected>"
                      "<deviceConfigId>4000</deviceConfigId></GuestNicInfo>") +
         Property("summary.runtime.connectionState", "VirtualMachineConnectionState", "connected") +
         Property("config.template", "xsd:boolean", "false") +
         Property("config.hardware.device", "ArrayOfVirtualDevice",
                  "<VirtualDevice xsi:type=\"VirtualE1000\"><key>4000</key><deviceInfo><label>Network adapter 1</label>"
                  "<summary>VM Network</summary></deviceInfo><connectable><startConnected>true</startConnected>"
                  "<allowGuestControl>true</allowGuestControl><connected>true</connected></connectable>"
                  "<controllerKey>100</controllerKey><unitNumber>7</unitNumber><addressType>generated</addressType>"
                  "<macAddress>00:50:56:00:00:01</macAddress></VirtualDevice>"
                  "<VirtualDevice xsi:type=\"VirtualDisk\"><key>2000</key><deviceInfo><label>Hard disk 1</label>"
                  "<summary>16,777,216 KB</summary></deviceInfo><backing xsi:type=\"VirtualDiskFlatVer2BackingInfo\">"
                  "<fileName>[datastore1] machine " + id + "/machine.vmdk</fileName><diskMode>persistent</diskMode>"
                  "<thinProvisioned>true</thinProvisioned></backing><controllerKey>1000</controllerKey>"
                  "<unitNumber>0</unitNumber><capacityInKB>16777216</capacityInKB></VirtualDevice>") +
         Property("resourcePool", "ManagedObjectReference", "resgroup-8") +
         Property("config.version", "xsd:string", "vmx-15") +
         Property("config.extraConfig", "ArrayOfOptionValue",
                  "<OptionValue><key>nvram</key><value xsi:type=\"xsd:string\">machine.nvram</value></OptionValue>"
                  "<OptionValue><key>svga.present</key><value xsi:type=\"xsd:string\">TRUE</value></OptionValue>") +
         Property("summary.storage.committed", "xsd:long", "8589934592") +
         Property("summary.storage.uncommitted", "xsd:long", "1073741824") +
         Property("config.changeTrackingEnabled", "xsd:boolean", "false") +
         Property("datastore", "ArrayOfManagedObjectReference",
                  "<ManagedObjectReference type=\"Datastore\">datastore-1</ManagedObjectReference>") +
         "</returnval>";
}

// Each machine is a returnval directly under the response, and all of them come in one reply. The
// text is put together before the server starts, so building it is not part of the measured time.
CannedReply ThousandMachines() {
  std::string xml = "<RetrievePropertiesResponse xmlns=\"urn:vim25\">";
  for (int i = 0; i < kMachines; ++i) xml += MachineObject(i);
  return {200, xml + "</RetrievePropertiesResponse>"};
}

// Keyed by operation name. Besides the large reply, the session needs answers to set itself up and
// to log out, and ReadView takes the root folder from the service content.
std::map<std::string, CannedReply> MachineViewReplies() {
  return {{"RetrieveServiceContent", VsphereTest::ServiceContentReply()},
          {"Login", {200, "<LoginResponse xmlns=\"urn:vim25\"/>"}},
          {"Logout", {200, "<LogoutResponse xmlns=\"urn:vim25\"/>"}},
          {"RetrieveProperties", ThousandMachines()}};
}

// ru_maxrss is a high-water mark that does not fall when memory is freed. A difference of two
// readings therefore shows only growth beyond the highest point reached so far, and is 0 if an
// earlier benchmark in the process went higher. RUSAGE_SELF leaves out child processes such as
// curl.
long ResidentPeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// One retrieval of the machine view; false when it did not list every machine.
bool ReadView(const std::shared_ptr<VirtualWareRaw::VixSupp>& session) {
  // Drops what the previous call left in the session; without it, replies would pile up over the
  // iterations and distort both time and peak memory.
  session->PurgeMemory();
  VirtualWareRaw::MachinesView view;
  ns1__ManagedObjectReference* root = session->GetServiceContent().rootFolder;
  // The handler is given the address of the local view and fills it during the call, so the view
  // has to outlive the retrieval.
  VirtualWareRaw::RetrieveContents(session, VirtualWareRaw::VMViewSelectionBuilder::MakeObjectSpecs(root),
                                   VirtualWareRaw::MakeVMPropertySpecs({7, 0, 0}),
                                   VirtualWareRaw::MakeVMViewContentsHandler(&view));
  // The count is compared first, so back() is not reached on an empty view. A retrieval that
  // stopped early shows up here as a short count.
  return view.machines.size() == kMachines && view.machines.back().diskFiles.size() == 1;
}

void BM_ViewsRetrieve1000Machines(benchmark::State& state) {
  // Declared before the session and so destroyed after it: the session's log-out still finds a
  // running server.
  SoapStandIn server(MachineViewReplies());
  std::shared_ptr<VirtualWareRaw::VixSupp> session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  // Read once the replies are built and the session exists, so neither counts as growth.
  const long before = ResidentPeakKb();
  for (auto _ : state) {
    if (!ReadView(session)) {
      // SkipWithError does not end the loop by itself, hence the return.
      state.SkipWithError("the view did not list every machine");
      return;
    }
  }
  // The rate is taken over wall time because of UseRealTime; CPU time would leave out the waiting
  // for the server.
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_growth_kb"] = static_cast<double>(ResidentPeakKb() - before);
}
BENCHMARK(BM_ViewsRetrieve1000Machines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The view's request exactly as it is sent, taken before the session's
// log-out becomes the last request.
std::string ViewRequest(SoapStandIn& server) {
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  // The result is not needed, only the request that this call leaves on the server.
  ReadView(session);
  // A copy, which the log-out sent when the session goes away cannot change.
  const std::string sent = server.LastRequest();
  // The body starts after the blank line that ends the HTTP headers: if that line break pair is
  // found at offset 300, the body begins at 304. The request must contain it.
  return sent.substr(sent.find("\r\n\r\n") + 4);
}

// A minimum for the parsed tree: each machine has a returnval, an obj and 24 properties, so at
// least 26 elements, and 20 leaves some room. Keep it below the real count when properties are
// removed from MachineObject.
constexpr std::size_t kViewReplyElements = kMachines * 20;

void BM_CurlLibxml2Retrieve1000Machines(benchmark::State& state) {
  const std::string curl = TestSupport::FindProgram("curl");
  if (curl.empty()) {
    state.SkipWithError("curl is not available");
    return;
  }
  SoapStandIn server(MachineViewReplies());
  BenchPeers::CurlLibxml2Peer peer(curl, server.Host() + "/sdk", ViewRequest(server), kViewCurlCalls, true);
  // ViewRequest has already read the whole view once by now, so the growth counts only what the
  // curl side adds above that peak.
  const long before = ResidentPeakKb();
  for (auto _ : state) {
    if (!peer.Run(kViewReplyElements)) {
      state.SkipWithError("curl failed or libxml2 did not read the reply");
      return;
    }
  }
  state.counters["calls_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kViewCurlCalls), benchmark::Counter::kIsRate);
  state.counters["peak_growth_kb"] = static_cast<double>(ResidentPeakKb() - before);
}
BENCHMARK(BM_CurlLibxml2Retrieve1000Machines)->Unit(benchmark::kMillisecond)->UseRealTime();

// ratio = the view's fetch and parse / curl's fetch with libxml2's parse, per
// batch of the same number of calls, median of interleaved pairs.
void BM_ViewAgainstCurlLibxml2Retrieve1000Machines(benchmark::State& state) {
  const std::string curl = TestSupport::FindProgram("curl");
  if (curl.empty()) {
    state.SkipWithError("curl is not available");
    return;
  }
  SoapStandIn server(MachineViewReplies());
  BenchPeers::CurlLibxml2Peer peer(curl, server.Host() + "/sdk", ViewRequest(server), kViewPairCalls, true);
  std::shared_ptr<VirtualWareRaw::VixSupp> session =
      VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  bool failed = false;
  // Must make as many calls as the peer was built with, or the ratio would compare unequal work.
  // The |= still runs ReadView after a failure, so a batch keeps its full length.
  auto ours = [&] {
    for (int i = 0; i < kViewPairCalls; ++i) failed |= !ReadView(session);
  };
  // The 1 is enough because each side's function already makes ten calls.
  BenchPairs::RunInterleavedPairs(state, 1, ours, [&] { failed |= !peer.Run(kViewReplyElements); });
  // The two functions can only record a failure, so it is reported once the pairs are done.
  if (failed) state.SkipWithError("a side did not read every machine");
}
BENCHMARK(BM_ViewAgainstCurlLibxml2Retrieve1000Machines)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(15.0);

}  // namespace
