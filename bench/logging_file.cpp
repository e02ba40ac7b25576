// Lines per second to the file back end, single thread and eight threads,
// against a plain writer in the same run that does the same work per line:
// reads the clock, formats the local time stamp with its offset, and appends
// the line with one write(2) to a file opened for appending. The ratio that
// matters is the plain writer's time per line over the back end's.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>

#include "logging/config/config_classes.h"
#include "logging/manager/logging_manager.h"
#include "logging/record/log.h"

namespace {

const std::string kText = "Component started the next step of the installation: 42";

std::string Folder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/logging_bench_XXXXXX";
    return std::string(::mkdtemp(pattern.data()));
  }();
  return folder;
}

// The application's channel: time stamp with offset, text, CR LF.
void TuneFileChannel() {
  static std::once_flag once;
  std::call_once(once, [] {
    Logging::FileConfig config(Folder() + "/bench.log", false, 0xFFFFFFFF, false);
    config.level = Logging::DEBUG_TRACE;
    config.flags = 0x100094;
    Logging::GetLoggingManager()->TuneChannel("bench", config);
  });
}

void BM_FileBackend(benchmark::State& state) {
  TuneFileChannel();
  for (auto _ : state) {
    Logging::LogText("bench", Logging::INFORMATION, kText.data(), static_cast<std::uint32_t>(kText.size()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FileBackend)->Threads(1)->Threads(8)->UseRealTime();

int PlainFile() {
  static const int fd = ::open((Folder() + "/plain.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC,
                               0644);
  return fd;
}

// "2024-03-07T14:05:09:042+03:00 text\r\n", as the channel above writes it.
std::size_t FormatPlainLine(char* out, std::size_t room) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  const long offset = std::labs(local.tm_gmtoff);
  const int length = std::snprintf(out, room, "%04i-%02i-%02iT%02i:%02i:%02i:%03i%c%02li:%02li %s\r\n",
                                   local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                   local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 1000000),
                                   local.tm_gmtoff < 0 ? '-' : '+', offset / 3600, (offset / 60) % 60, kText.c_str());
  return length < 0 ? 0 : static_cast<std::size_t>(length);
}

void BM_PlainStampAndWrite(benchmark::State& state) {
  const int fd = PlainFile();
  if (fd < 0) {
    state.SkipWithError("cannot open the plain log");
    return;
  }
  char line[256];
  for (auto _ : state) {
    const std::size_t length = FormatPlainLine(line, sizeof(line));
    if (::write(fd, line, length) != static_cast<ssize_t>(length)) {
      state.SkipWithError("write failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStampAndWrite)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
