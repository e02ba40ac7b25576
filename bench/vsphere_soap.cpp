// The vSphere session against the stand-in vim25 server on loopback:
// - RetrievePropertiesEx of 1,000 objects fetched and parsed, calls per
//   second; one curl process sending the same request the same number of
//   times, transport only (both open a connection per call: the stand-in
//   closes each one); and the session against curl with each reply parsed by
//   libxml2, in interleaved pairs;
// - 10,000 single-property reads as the session provider makes them, with
//   and without PurgeMemory between them: the peak resident memory (kB) and
//   the managed objects the context holds at the end.

#include <benchmark/benchmark.h>

#include <sys/resource.h>


#include "curl_libxml2_peer.h"
#include "paired_runs.h"
#include "soapH.h"
#include "support/peers.h"
#include "vsphere/connection/property_pages.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/soap_stand_in.h"

namespace {

using VsphereTest::CannedReply;
using VsphereTest::SoapStandIn;

constexpr int kObjects = 1000;
constexpr int kCurlCalls = 50;

CannedReply ThousandObjects() {
  std::string xml = "<RetrievePropertiesExResponse xmlns=\"urn:vim25\"><returnval>";
  for (int i = 0; i < kObjects; ++i) {
    const std::string id = std::to_string(i);
    xml += "<objects><obj type=\"VirtualMachine\">vm-" + id + "</obj>" +
           VsphereTest::Property("name", "xsd:string", "machine " + id) +
           VsphereTest::Property("runtime.host", "ManagedObjectReference", "host-" + std::to_string(i % 8)) +
           "</objects>";
  }
  return {200, xml + "</returnval></RetrievePropertiesExResponse>"};
}

std::map<std::string, CannedReply> Replies() {
  return {{"RetrieveServiceContent", VsphereTest::ServiceContentReply()},
          {"Login", {200, "<LoginResponse xmlns=\"urn:vim25\"/>"}},
          {"Logout", {200, "<LogoutResponse xmlns=\"urn:vim25\"/>"}},
          {"RetrievePropertiesEx", ThousandObjects()},
          {"RetrieveProperties", VsphereTest::PropertiesReply("VirtualMachine", "vm-1",
                                                              VsphereTest::Property("name", "xsd:string", "x"))}};
}

struct VmFilter {
  VmFilter() {
    property.type = "VirtualMachine";
    property.pathSet = {"name", "runtime.host"};
    root.type = "Folder";
    root.__item = "ha-folder-root";
    object.obj = &root;
    filter.propSet = {&property};
    filter.objectSet = {&object};
  }
  ns1__PropertySpec property;
  ns1__ManagedObjectReference root;
  ns1__ObjectSpec object;
  ns1__PropertyFilterSpec filter;
};

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_SessionRetrievePropertiesEx1000(benchmark::State& state) {
  SoapStandIn server(Replies());
  auto session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  VmFilter vmFilter;
  for (auto _ : state) {
    session->PurgeMemory();
    std::vector<ns1__ObjectContent*> objects;
    if (VirtualWareRaw::RetrieveAllObjects(*session, vmFilter.filter, objects).IsSet() ||
        objects.size() != kObjects) {
      state.SkipWithError("RetrievePropertiesEx failed");
      return;
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SessionRetrievePropertiesEx1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The request exactly as the session sends it, taken before the session's
// log-out becomes the last request.
std::string SessionRequest(SoapStandIn& server) {
  auto session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  VmFilter vmFilter;
  std::vector<ns1__ObjectContent*> objects;
  VirtualWareRaw::RetrieveAllObjects(*session, vmFilter.filter, objects);
  const std::string sent = server.LastRequest();
  return sent.substr(sent.find("\r\n\r\n") + 4);
}

// Three elements an object at least: objects, obj, propSet.
constexpr std::size_t kReplyElements = kObjects * 3;

// Transport only: curl fetches the replies and drops them, where the session
// also parses each into objects; it bounds what the network side can gain,
// the libxml2 peer below is the fair comparison.
void BM_CurlTransportOnlyRetrievePropertiesEx1000(benchmark::State& state) {
  const std::string curl = TestSupport::FindProgram("curl");
  if (curl.empty()) {
    state.SkipWithError("curl is not available");
    return;
  }
  SoapStandIn server(Replies());
  BenchPeers::CurlLibxml2Peer peer(curl, server.Host() + "/sdk", SessionRequest(server), kCurlCalls, false);
  for (auto _ : state) {
    if (!peer.Run(0)) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kCurlCalls),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurlTransportOnlyRetrievePropertiesEx1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ratio = the session's fetch and parse / curl's fetch with libxml2's parse,
// per batch of the same number of calls, median of interleaved pairs.
void BM_SessionAgainstCurlLibxml2RetrievePropertiesEx1000(benchmark::State& state) {
  const std::string curl = TestSupport::FindProgram("curl");
  if (curl.empty()) {
    state.SkipWithError("curl is not available");
    return;
  }
  SoapStandIn server(Replies());
  BenchPeers::CurlLibxml2Peer peer(curl, server.Host() + "/sdk", SessionRequest(server), kCurlCalls, true);
  auto session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  VmFilter vmFilter;
  bool failed = false;
  auto ours = [&] {
    for (int i = 0; i < kCurlCalls; ++i) {
      session->PurgeMemory();
      std::vector<ns1__ObjectContent*> objects;
      failed |=
          VirtualWareRaw::RetrieveAllObjects(*session, vmFilter.filter, objects).IsSet() || objects.size() != kObjects;
    }
  };
  BenchPairs::RunInterleavedPairs(state, 1, ours, [&] { failed |= !peer.Run(kReplyElements); });
  if (failed) state.SkipWithError("a side did not read every object");
}
BENCHMARK(BM_SessionAgainstCurlLibxml2RetrievePropertiesEx1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(8.0);

// Arg 1: purge before every read, as the session provider does; 0: never.
void BM_TenThousandReadsPeakMemory(benchmark::State& state) {
  SoapStandIn server(Replies());
  auto session = VirtualWareRaw::CreateVixSupp(server.Host(), "root", "pw", 0, false);
  ns1__ManagedObjectReference vm;
  vm.type = "VirtualMachine";
  vm.__item = "vm-1";
  const long before = PeakRssKb();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      if (state.range(0) == 1) session->PurgeMemory();
      benchmark::DoNotOptimize(session->GetDynamicProperty(vm, "name"));
    }
  }
  std::size_t managed = 0;
  for (const soap_clist* node = session->GetBinding().soap->clist; node != nullptr; node = node->next) ++managed;
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
  state.counters["peak_growth_kb"] = static_cast<double>(PeakRssKb() - before);
  state.counters["managed_objects"] = static_cast<double>(managed);
}
BENCHMARK(BM_TenThousandReadsPeakMemory)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
