// Extract of one 1 GiB installation file from the local nginx over HTTPS
// (download, then the MD5 against its ".md5"), against the curl command
// followed by md5sum in the same run. The growth of the peak resident size
// during the extracts is reported: the download streams to disk, so it stays
// flat whatever the file's size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/strings/text_conversion.h"
#include "support/peers.h"
#include "support/spawn.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/retry/retry_policies.h"
#include "installer/domain/web/web_installation_files.h"
#include "platform/files/drive_map.h"
#include "support/machine_fixture.h"
#include "support/peer_fixture.h"

namespace {

constexpr std::int64_t kFileSize = std::int64_t{1} << 30;

struct Setup {
  TestMachine machine;
  NetTest::NginxPeer nginx;
  std::unique_ptr<rio_dir> target;
  bool up = false;

  Setup() {
    if (nginx.Start()) return;
    const std::string big = nginx.WwwFile("big.bin");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    up = fd >= 0 && ::ftruncate(fd, kFileSize) == 0;
    if (fd >= 0) ::close(fd);
    up = up && TestSupport::RunProgram({"/bin/sh", "-c", "cd \"$0\" && md5sum big.bin > big.bin.md5", nginx.Prefix() + "/www"}).Succeeded();
    std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
    std::unique_ptr<i_dir> folder(root->OpenDir(Platform::HostPathToWindows(machine.Folder()).c_str()));
    if (folder) target.reset(folder->OpenWritable());
    up = up && target != nullptr;
  }
};

Setup& GetSetup() {
  static Setup setup;
  return setup;
}

double PeakRssMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_WebExtract1GiB(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.up) {
    state.SkipWithError("nginx is not available");
    return;
  }
  EnterpriseInstaller::WebInstallationFiles source(Common::Utf8ToWString(setup.nginx.HttpsUrl()),
                                                   NetTest::TestCa::Get().CaPem(),
                                                   std::make_shared<EnterpriseInstaller::NullRetry>());
  const double before = PeakRssMiB();
  for (auto _ : state) {
    try {
      source.Extract(L"big.bin", setup.target.get());
    } catch (const Common::Error& error) {
      state.SkipWithError(error.GetFullTextUtf8().c_str());
      return;
    }
  }
  state.counters["peak_rss_growth_MiB"] = PeakRssMiB() - before;
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_CurlThenMd5sum1GiB(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.up || TestSupport::FindProgram("curl").empty()) {
    state.SkipWithError("nginx or curl is not available");
    return;
  }
  const std::string file = setup.machine.Folder() + "/curl.bin";
  const std::string command = "curl -s -f --noproxy '*' --cacert \"$0\" -o \"$1\" \"$2\" && md5sum \"$1\" > /dev/null";
  for (auto _ : state) {
    if (!TestSupport::RunProgram({"/bin/sh", "-c", command, NetTest::TestCa::Get().CaPem(), file,
                       setup.nginx.HttpsUrl() + "/big.bin"}).Succeeded()) {
      state.SkipWithError("curl or md5sum failed");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_WebExtract1GiB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CurlThenMd5sum1GiB)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace
