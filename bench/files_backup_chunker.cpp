// The chunker resumed near the end of a 1 GiB data stream: the bytes before
// the mark are skipped, not read, so a resumed attempt reads about what is
// left. Counters: bytes read from the stream and bytes delivered.
#include <benchmark/benchmark.h>

#include "files/backup/stream_chunker.h"
#include "platform/files/backup_stream.h"
#include "support/fake_backup_stream.h"

#include <string>

namespace {

class CountingStream : public file_backup_stream {
 public:
  void Write(std::unique_ptr<raw_data> buffer) override { delivered += buffer->size; }
  std::uint64_t delivered = 0;
};

std::string DataHeader(std::uint64_t size) {
  std::string header(20, '\0');
  header[0] = static_cast<char>(Platform::Win32::BACKUP_DATA);
  for (int i = 0; i < 8; ++i) header[8 + i] = static_cast<char>(size >> (8 * i));
  return header;
}

void ResumeNearTheEnd(benchmark::State& state) {
  constexpr std::uint64_t kSize = std::uint64_t{1} << 30;
  const auto remaining = static_cast<std::uint64_t>(state.range(0));
  std::uint64_t read = 0, delivered = 0;
  for (auto _ : state) {
    Testing::FakeBackupStream stream;
    stream.Bytes(DataHeader(kSize)).Data(kSize);
    CountingStream sink;
    const Common::Error error = ChunkNTBackupStream(&sink, &stream, 0, nullptr, 20 + kSize - remaining);
    if (error.IsSet()) state.SkipWithError("the chunker failed");
    read = stream.bytesRead;
    delivered = sink.delivered;
  }
  state.counters["stream_bytes_read"] = static_cast<double>(read);
  state.counters["bytes_delivered"] = static_cast<double>(delivered);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * remaining));
}
BENCHMARK(ResumeNearTheEnd)->Arg(1 << 20)->Arg(16 << 20);

}  // namespace
