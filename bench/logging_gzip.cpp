// Throughput of the log-scope gzip writer against the gzip tool at the same
// level (gzip -5) compressing the same text, in the same run.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logging/scope/gz_writer.h"

namespace {

// Compresses one block of generated log text, once through the gzip writer in this process and
// once through the gzip command. The text is built a single time and shared, so both sides get
// identical input. The writer also needs a host that supplies its configuration; the stub here
// answers with fixed settings and ignores every notification. Both benchmarks divide by the real
// length of the text rather than by the nominal size.
constexpr std::size_t kTextSize = 8 << 20;

// The owner a writer needs; nothing is queued back here.
struct BenchHost : Logging::LogWriterHost {
  Logging::LogScopeConfig config;
  BenchHost() {
    config.prefix = "bench";
    // The largest 32-bit value, far above the size of the text, so the limit plays no part in the
    // measurement.
    config.maxSize = 0xFFFFFFFF;
  }
  const Logging::LogScopeConfig& GetWriterConfig() const override { return config; }
  bool WantsDebugTrace() const override { return false; }
  void QueueDebugTrace(const std::string&) override {}
  void EnqueueText(const char*, std::size_t) override {}
  void NotifyRotation() override {}
};

std::string Folder() {
  static const std::string folder = [] {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/logging_gzip_bench_XXXXXX";
    return std::string(::mkdtemp(pattern.data()));
  }();
  return folder;
}

// Log-like lines: a stamp, a thread, a text with a changing number.
struct Records {
  std::vector<char> text;
  std::vector<std::uint64_t> sizes;
};
const Records& TheRecords() {
  static const Records records = [] {
    Records made;
    for (std::uint64_t i = 0; made.text.size() < kTextSize; ++i) {
      char line[160];
      const int length = std::snprintf(line, sizeof(line),
                                        "2024-03-07T14:05:%02u:%03u+03:00 [%u] Component step %llu finished: %llu bytes\r\n",
                                        static_cast<unsigned>(i / 1000 % 60), static_cast<unsigned>(i % 1000),
                                        static_cast<unsigned>(1000 + i % 7), static_cast<unsigned long long>(i),
                                        static_cast<unsigned long long>(i * 7919 % 100000));
      made.text.insert(made.text.end(), line, line + length);
      made.sizes.push_back(static_cast<std::uint64_t>(length));
    }
    return made;
  }();
  return records;
}

void BM_GzWriter(benchmark::State& state) {
  const Records& records = TheRecords();
  BenchHost host;
  for (auto _ : state) {
    // The output of the previous pass is removed first, so each pass starts a new file.
    std::filesystem::remove(Folder() + "/bench.0.log.gz");
    Logging::GzWriter writer(Folder() + "/", host);
    writer.Open();
    // The shared records are const, so every pass hands Write its own copy of the sizes.
    std::vector<std::uint64_t> sizes = records.sizes;
    writer.Write(records.text, sizes);
    writer.Flush();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * records.text.size()));
}
BENCHMARK(BM_GzWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GzipTool(benchmark::State& state) {
  const Records& records = TheRecords();
  const std::string source = Folder() + "/text.log";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before gzip opens it.
  std::ofstream(source, std::ios::binary).write(records.text.data(), static_cast<std::streamsize>(records.text.size()));
  const std::string command = "gzip -5 -c '" + source + "' > '" + Folder() + "/text.log.gz'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("gzip failed");
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * records.text.size()));
}
BENCHMARK(BM_GzipTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
