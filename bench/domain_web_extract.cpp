// Extract of one 1 GiB installation file from the local nginx over HTTPS
// (the download digested as it is written, then its ".md5"), in interleaved
// pairs with two peers: `curl -o && md5sum` (download, then a second pass)
// and `curl | md5sum` (one pass, nothing written). The growth of the peak
// resident size during the extracts is reported: the download streams to
// disk, so it stays flat whatever the file's size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "paired_runs.h"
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

// Times the extraction of one large file from a local web server and runs two curl pipelines right
// after it in every iteration. A single Setup, built on first use, holds the server, the served
// file with its digest, and the writable target folder; its flag tells the benchmark whether all
// of that succeeded. Each iteration times the extract once and pairs that figure with both peers.
// Only the extract counts as the benchmark's own time; the peers appear in the counters.
constexpr std::int64_t kFileSize = std::int64_t{1} << 30;

// Members are destroyed in reverse order, so the target folder object goes first, then the server,
// and the machine whose folder it opened goes last.
struct Setup {
  TestMachine machine;
  NetTest::NginxPeer nginx;
  std::unique_ptr<rio_dir> target;
  bool up = false;

  Setup() {
    // A true result means the server did not start; returning here leaves up false, and the
    // benchmark is then skipped.
    if (nginx.Start()) return;
    const std::string big = nginx.WwwFile("big.bin");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // ftruncate extends the empty file to its full length without writing any data, so preparing 1
    // GiB costs almost nothing and its content reads as zeros.
    up = fd >= 0 && ::ftruncate(fd, kFileSize) == 0;
    if (fd >= 0) ::close(fd);
    // The shell receives the folder as $0. Changing into it first makes md5sum record the bare
    // name big.bin instead of a full path.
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
  // Linux gives ru_maxrss in KiB, so dividing by 1024 yields MiB. RUSAGE_SELF leaves out the curl
  // and md5sum child processes.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WebExtract1GiBAgainstCurlAndMd5sum(benchmark::State& state) {
  Setup& setup = GetSetup();
  if (!setup.up || TestSupport::FindProgram("curl").empty()) {
    state.SkipWithError("nginx or curl is not available");
    return;
  }
  EnterpriseInstaller::WebInstallationFiles source(Common::Utf8ToWString(setup.nginx.HttpsUrl()),
                                                   NetTest::TestCa::Get().CaPem(),
                                                   std::make_shared<EnterpriseInstaller::NullRetry>());
  const std::string file = setup.machine.Folder() + "/curl.bin";
  const std::string url = setup.nginx.HttpsUrl() + "/big.bin";
  const std::string ca = NetTest::TestCa::Get().CaPem();
  // The arguments after the script become $0, $1 and $2: the CA file, the output file and the URL.
  // Passing them this way spares quoting them inside the script; the pipe variant simply leaves $1
  // unused.
  const std::string twoPasses = "curl -s -f --noproxy '*' --cacert \"$0\" -o \"$1\" \"$2\" && md5sum \"$1\" > /dev/null";
  const std::string onePass = "curl -s -f --noproxy '*' --cacert \"$0\" \"$2\" | md5sum > /dev/null";
  BenchPairs::PairedTimes againstTwoPasses;
  BenchPairs::PairedTimes againstPipe;
  // The peak never falls, so the growth counts only what exceeds the highest point reached before
  // the first extract.
  const double before = PeakRssMiB();
  const std::string extracted = setup.machine.Folder() + "/big.bin";
  for (auto _ : state) {
    // Every side writes a new file: none pays for truncating the last one.
    ::unlink(extracted.c_str());
    ::unlink(file.c_str());
    auto start = std::chrono::steady_clock::now();
    try {
      source.Extract(L"big.bin", setup.target.get());
    } catch (const Common::Error& error) {
      state.SkipWithError(error.GetFullTextUtf8().c_str());
      return;
    }
    const double ours = Seconds(start);
    // With manual time, this value is what the library reports for the iteration; the curl runs
    // below do not enter it.
    state.SetIterationTime(ours);
    start = std::chrono::steady_clock::now();
    if (!TestSupport::RunProgram({"/bin/sh", "-c", twoPasses, ca, file, url}).Succeeded()) {
      state.SkipWithError("curl -o && md5sum failed");
      return;
    }
    // Both sides are converted from seconds to milliseconds; the same extract time is used again
    // for the second pair.
    againstTwoPasses.Add(ours * 1000, Seconds(start) * 1000);  // ms
    start = std::chrono::steady_clock::now();
    if (!TestSupport::RunProgram({"/bin/sh", "-c", onePass, ca, file, url}).Succeeded()) {
      state.SkipWithError("curl | md5sum failed");
      return;
    }
    againstPipe.Add(ours * 1000, Seconds(start) * 1000);
  }
  againstTwoPasses.Report(state, "extract_ms", "curl_o_md5sum_ms", "ratio_to_curl_o_md5sum");
  againstPipe.Report(state, "extract_ms", "curl_pipe_md5sum_ms", "ratio_to_curl_pipe_md5sum");
  state.counters["peak_rss_growth_MiB"] = PeakRssMiB() - before;
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

BENCHMARK(BM_WebExtract1GiBAgainstCurlAndMd5sum)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

}  // namespace
