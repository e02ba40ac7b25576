// Downloading one large file from the local nginx over HTTPS: through the
// transport, and with the curl command in the same run, directly and through
// the authenticating proxy. The file is 256 MiB (1 GiB in memory per
// iteration would be too slow for the shared build machine).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "net/http/global_options.h"
#include "net/http/transport_factory.h"
#include "support/peer_fixture.h"
#include "support/spawn.h"

extern char** environ;

namespace {

constexpr std::int64_t kFileSize = std::int64_t{256} << 20;
constexpr const char* kUser = "bench@corp.test";
constexpr const char* kPassword = "bench";

struct Peers {
  NetTest::NginxPeer nginx;
  NetTest::SquidPeer squid;
  bool nginxUp = false;
  bool squidUp = false;

  Peers() {
    nginxUp = !nginx.Start();
    if (nginxUp) {
      const int fd = ::open(nginx.WwwFile("big.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      nginxUp = fd >= 0 && ::ftruncate(fd, kFileSize) == 0;
      if (fd >= 0) ::close(fd);
    }
    squidUp = nginxUp && !squid.Start(kUser, kPassword);
  }
};

Peers& GetPeers() {
  static Peers peers;
  return peers;
}

bool RunCurl(const std::vector<std::string>& extra, const std::string& url) {
  std::vector<std::string> arguments = {"/usr/bin/curl", "-s", "-f", "-o", "/dev/null", "--cacert",
                                        NetTest::TestCa::Get().CaPem(), "--noproxy", ""};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(url);
  return TestSupport::RunProgram(arguments).Succeeded();
}

void Download(benchmark::State& state, bool viaProxy) {
  Peers& peers = GetPeers();
  if (!peers.nginxUp || (viaProxy && !peers.squidUp)) {
    state.SkipWithError("nginx or squid is not available");
    return;
  }
  auto options = std::make_shared<Http::Curl::GlobalOptions>();
  options->SetCaBundlePath(NetTest::TestCa::Get().CaPem());
  std::string host = "https://127.0.0.1:" + std::to_string(peers.nginx.HttpsPort());
  if (viaProxy) {
    options->SetProxy("127.0.0.1", peers.squid.Port(), kUser, kPassword);
    host = "https://origin.test:" + std::to_string(peers.nginx.HttpsPort());
  }
  Http::Curl::TransportFactory factory(options);
  auto transport = factory.CreateTransport(Http::Endpoint{host, 0, false}, Http::TokenCredentials());
  Http::Request request;
  request.path = "/big.bin";
  for (auto _ : state) {
    const Http::TransportResult result = transport->Get(request);
    if (result.status != 200 || static_cast<std::int64_t>(result.body.size()) != kFileSize) {
      state.SkipWithError("download failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void CurlCommand(benchmark::State& state, bool viaProxy) {
  Peers& peers = GetPeers();
  if (!peers.nginxUp || (viaProxy && !peers.squidUp) || TestSupport::FindProgram("/usr/bin/curl").empty()) {
    state.SkipWithError("nginx, squid or curl is not available");
    return;
  }
  std::vector<std::string> extra;
  std::string url = "https://127.0.0.1:" + std::to_string(peers.nginx.HttpsPort()) + "/big.bin";
  if (viaProxy) {
    extra = {"-x", "http://127.0.0.1:" + std::to_string(peers.squid.Port()), "--proxy-user",
             std::string(kUser) + ":" + kPassword};
    url = "https://origin.test:" + std::to_string(peers.nginx.HttpsPort()) + "/big.bin";
  }
  for (auto _ : state) {
    if (!RunCurl(extra, url)) {
      state.SkipWithError("curl failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_TransportDownload(benchmark::State& state) { Download(state, false); }
void BM_CurlCommandDownload(benchmark::State& state) { CurlCommand(state, false); }
void BM_TransportDownloadViaProxy(benchmark::State& state) { Download(state, true); }
void BM_CurlCommandDownloadViaProxy(benchmark::State& state) { CurlCommand(state, true); }

BENCHMARK(BM_TransportDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlCommandDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TransportDownloadViaProxy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlCommandDownloadViaProxy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
