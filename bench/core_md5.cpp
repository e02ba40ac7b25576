// Common::Md5 against OpenSSL's MD5 over the same 256 MiB buffer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <openssl/md5.h>
#pragma GCC diagnostic pop

#include "core/system/md5.h"

namespace {

// The static is filled on the first call and shared from then on, so both benchmarks hash
// identical bytes. Each benchmark calls this before its loop, which keeps the fill out of the
// measured time.
const std::vector<std::uint8_t>& Buffer() {
  static const std::vector<std::uint8_t> buffer = [] {
    std::vector<std::uint8_t> data(256u << 20);
    std::uint32_t state = 2463534242u;
    for (std::uint8_t& byte : data) {
      // Three xorshift steps make the next state. They never turn a nonzero state into zero, so
      // the seed must not be zero, or every byte would be 0.
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      byte = static_cast<std::uint8_t>(state);
    }
    return data;
  }();
  return buffer;
}

void BM_CommonMd5(benchmark::State& state) {
  const auto& data = Buffer();
  for (auto _ : state) {
    // A new object each time starts every digest from the initial state, as the one-shot MD5 call
    // does.
    Common::Md5 md5;
    md5.Update(data.data(), data.size());
    std::uint8_t digest[Common::Md5::kDigestSize];
    md5.Final(digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void BM_OpenSslMd5(benchmark::State& state) {
  const auto& data = Buffer();
  for (auto _ : state) {
    unsigned char digest[MD5_DIGEST_LENGTH];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    MD5(data.data(), data.size(), digest);
#pragma GCC diagnostic pop
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

}  // namespace

BENCHMARK(BM_CommonMd5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSslMd5)->Unit(benchmark::kMillisecond);
