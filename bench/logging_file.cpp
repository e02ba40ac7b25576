// Lines per second to the file back end, single thread and eight threads,
// against writing the same lines with plain buffered stdio in the same run.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "logging/config/config_classes.h"
#include "logging/record/log.h"
#include "logging/manager/logging_manager.h"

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

std::FILE* StdioFile() {
  static std::FILE* file = std::fopen((Folder() + "/stdio.log").c_str(), "wb");
  return file;
}

// The same line shape written with fprintf: a stamp, the text, CR LF.
void BM_PlainStdio(benchmark::State& state) {
  std::FILE* file = StdioFile();
  for (auto _ : state) {
    std::fprintf(file, "2024-03-07T14:05:09:042+03:00 %s\r\n", kText.c_str());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainStdio)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
