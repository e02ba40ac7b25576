// The HTTP layer against the curl command in the same run, both talking to
// the local nginx over HTTPS:
// - the transport on its own work, many small REST-sized GETs over one
//   shared connection, against one curl process fetching the same list;
// - a 1 GiB download through CurlFile::CurlEasy into a file, against
//   `curl -o`, with the peak resident memory of each (it must stay flat in
//   the file's size).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/http/curl/curl_easy.h"
#include "support/spawn.h"
#include "net/http/curl/global_options.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"
#include "support/peers.h"

extern char** environ;

namespace {

constexpr std::int64_t kSmallSize = 1024;
constexpr int kSmallRequests = 2000;
constexpr std::int64_t kLargeSize = std::int64_t{1} << 30;

bool MakeFile(const std::string& path, std::int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool made = true;
  if (size <= kSmallSize) {
    const std::string bytes(static_cast<std::size_t>(size), 'x');
    made = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  } else {
    made = ::ftruncate(fd, size) == 0;
  }
  return ::close(fd) == 0 && made;
}

struct Peer {
  NetTest::NginxPeer nginx;
  NetTest::TempFolder scratch;
  bool up = false;

  Peer() {
    up = !nginx.Start() && MakeFile(nginx.WwwFile("small.bin"), kSmallSize) &&
         MakeFile(nginx.WwwFile("large.bin"), kLargeSize);
  }
  std::string Url(const char* name) const { return nginx.HttpsUrl() + "/" + name; }
};

Peer& GetPeer() {
  static Peer peer;
  return peer;
}

bool CurlCommandReady(benchmark::State& state) {
  if (!GetPeer().up || TestSupport::FindProgram("curl").empty()) {
    state.SkipWithError("nginx or curl is not available");
    return false;
  }
  return true;
}

std::vector<std::string> CurlCommand() {
  return {TestSupport::FindProgram("curl"), "-s", "-f", "--cacert", NetTest::TestCa::Get().CaPem(), "--noproxy", "*"};
}

// This process's peak resident memory in MB.
double PeakRssMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The child's own peak (VmHWM) in MB, -1 when it cannot be read. The
// children's figure of getrusage would not do: a child starts with the
// parent's peak, which exec keeps.
double ChildPeakRssMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

// Runs the command, reading its peak memory until it ends; whether it
// exited with 0.
bool RunMeasuringPeak(const std::vector<std::string>& arguments, double& peakMb) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd ? O_WRONLY : O_RDONLY, 0);
  pid_t pid = -1;
  const bool spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return false;
  int status = 0;
  // The peak only grows, so the last reading before the end is the peak of
  // the transfer; the child's exit is not waited for in between.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    peakMb = std::max(peakMb, ChildPeakRssMb(pid));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::int64_t FileSize(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
}

void BM_TransportSmallGets(benchmark::State& state) {
  Peer& peer = GetPeer();
  if (!peer.up) {
    state.SkipWithError("nginx is not available");
    return;
  }
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
  Http::Curl::TransportFactory factory(options);
  // One transport for the whole run: its requests share one connection.
  auto transport = factory.CreateTransport(Http::Endpoint{peer.nginx.HttpsUrl(), 0, false}, Http::TokenCredentials());
  Http::Request request;
  request.path = "/small.bin";
  for (auto _ : state) {
    for (int i = 0; i < kSmallRequests; ++i) {
      const Http::TransportResult result = transport->Get(request);
      if (result.status != 200 || static_cast<std::int64_t>(result.body.size()) != kSmallSize) {
        state.SkipWithError("request failed");
        return;
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * kSmallRequests);
}

void BM_CurlCommandSmallGets(benchmark::State& state) {
  if (!CurlCommandReady(state)) return;
  Peer& peer = GetPeer();
  // One process, one URL list: curl keeps the connection between them.
  std::string list;
  for (int i = 0; i < kSmallRequests; ++i) {
    list += "url = \"" + peer.Url("small.bin") + "\"\noutput = \"/dev/null\"\n";
  }
  const std::string config = peer.scratch.Path() + "/small.curlrc";
  NetTest::WriteFile(config, list);
  std::vector<std::string> command = CurlCommand();
  command.insert(command.end(), {"-q", "-K", config});
  for (auto _ : state) {
    if (!TestSupport::RunProgram(command).Succeeded()) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSmallRequests);
}

void BM_CurlEasyDownloadToFile(benchmark::State& state) {
  Peer& peer = GetPeer();
  if (!peer.up) {
    state.SkipWithError("nginx is not available");
    return;
  }
  const std::string target = peer.scratch.Path() + "/easy.bin";
  for (auto _ : state) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CurlFile::CurlEasyImpl easy;
    easy.SetOption(CURLOPT_URL, peer.Url("large.bin"));
    easy.SetOption(CURLOPT_CAINFO, NetTest::TestCa::Get().CaPem());
    easy.SetOutputFile(fd);
    const int code = easy.Perform();
    ::close(fd);
    long status = 0;
    easy.GetInfo(CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200 || FileSize(target) != kLargeSize) {
      state.SkipWithError("download failed");
      return;
    }
    state.PauseTiming();
    ::unlink(target.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
  state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_CurlCommandDownloadToFile(benchmark::State& state) {
  if (!CurlCommandReady(state)) return;
  Peer& peer = GetPeer();
  const std::string target = peer.scratch.Path() + "/command.bin";
  std::vector<std::string> command = CurlCommand();
  command.insert(command.end(), {"-o", target, peer.Url("large.bin")});
  double peakMb = 0;
  for (auto _ : state) {
    if (!RunMeasuringPeak(command, peakMb) || FileSize(target) != kLargeSize) {
      state.SkipWithError("curl failed");
      return;
    }
    state.PauseTiming();
    ::unlink(target.c_str());
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kLargeSize);
  state.counters["peak_rss_mb"] = peakMb;
}

BENCHMARK(BM_TransportSmallGets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlCommandSmallGets)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlEasyDownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlCommandDownloadToFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
