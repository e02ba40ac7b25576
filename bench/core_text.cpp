/*
 * Times message formatting and the conversion between UTF-8 and wide text. The formatting
 * benchmarks mix narrow strings, wide strings, numbers and a bool in one call, so the cost of
 * converting arguments is part of the result. The two conversion benchmarks work on the same
 * generated text, one in each direction, and both report their rate in UTF-8 bytes.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "core/strings/format.h"
#include "core/strings/text_conversion.h"

namespace {

void BM_FormatWide1(benchmark::State& state) {
  const std::wstring name = L"setup.msi";
  for (auto _ : state) benchmark::DoNotOptimize(Common::Format(L"Cannot open the file \"{0}\".", name));
}
BENCHMARK(BM_FormatWide1);

void BM_FormatWide2(benchmark::State& state) {
  const std::string host = "backup.example.test";
  // The narrow host and the unsigned port both have to become wide text here.
  for (auto _ : state) benchmark::DoNotOptimize(Common::Format(L"Connecting to {0} on port {1}.", host, 443u));
}
BENCHMARK(BM_FormatWide2);

void BM_FormatNarrow3(benchmark::State& state) {
  const std::wstring product = L"Agent";
  for (auto _ : state) {
    benchmark::DoNotOptimize(Common::Format(std::string("{0} step {1} of {2}"), product, 3, std::string("7")));
  }
}
BENCHMARK(BM_FormatNarrow3);

void BM_FormatNarrow4(benchmark::State& state) {
  const std::wstring a = L"component", b = L"feature";
  for (auto _ : state) {
    benchmark::DoNotOptimize(Common::Format(std::string("{0}/{1}: {2} ({3})"), a, b, true, 1603u));
  }
}
BENCHMARK(BM_FormatNarrow4);

// 1 MiB of ASCII, Latin, Cyrillic, CJK and characters outside the BMP.
std::string MixedText() {
  // One pattern is 39 bytes. Only whole patterns are appended, so no character is cut: 26,886 of
  // them give 1,048,554 bytes, 22 short of 1 MiB.
  const std::string pattern = "Backup plan \xC3\xA9t\xC3\xA9 \xD0\xBF\xD0\xBB\xD0\xB0\xD0\xBD \xE8\xA8\x88\xE7\x94\xBB \xF0\x9F\x98\x80\n";
  std::string text;
  text.reserve(1 << 20);
  while (text.size() + pattern.size() <= (1u << 20)) text += pattern;
  return text;
}

void BM_Utf8ToWide1MiB(benchmark::State& state) {
  const std::string text = MixedText();
  // One output string serves all iterations, so storage it already has can be used again.
  std::wstring wide;
  for (auto _ : state) {
    Common::Utf8ToWide(wide, text.data(), static_cast<std::ptrdiff_t>(text.size()));
    benchmark::DoNotOptimize(wide.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Utf8ToWide1MiB);

void BM_WideToUtf81MiB(benchmark::State& state) {
  const std::string text = MixedText();
  std::wstring wide;
  // The wide input is made before the loop, so only the way back to UTF-8 is timed.
  Common::Utf8ToWide(wide, text.data(), static_cast<std::ptrdiff_t>(text.size()));
  std::string narrow;
  for (auto _ : state) {
    Common::WideToUtf8(narrow, wide.data(), static_cast<std::ptrdiff_t>(wide.size()));
    benchmark::DoNotOptimize(narrow.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_WideToUtf81MiB);

}  // namespace
