// The registry pattern of the whole program (open a key, read one value,
// close the key) against a direct SQLite point query on the same database;
// and the import of .reg text with long continued hex values, which must
// take time in proportion to its length.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/machine/machine_root.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_data.h"
#include "platform/registry/registry_text.h"

namespace {

using namespace Platform;
using namespace Platform::Win32;

// A machine in a temporary folder with one value to read.
class BenchMachine {
 public:
  BenchMachine() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/orva-bench-XXXXXX";
    folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    CreateMachine(folder_ + "/root", kDefaultMachineProfile);
    SetMachineRootForTesting(folder_ + "/root");
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                   nullptr);
    const std::string data = StringRegData(L"en-US");
    RegSetValueEx(key, L"language", 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(data.data()),
                  static_cast<std::uint32_t>(data.size()));
    RegCloseKey(key);
  }
  ~BenchMachine() {
    SetMachineRootForTesting("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Database() const { return folder_ + "/root/machine.db"; }

 private:
  std::string folder_;
};

BenchMachine& Machine() {
  static BenchMachine machine;
  return machine;
}

void BM_RegistryOpenReadClose(benchmark::State& state) {
  Machine();
  std::uint8_t buffer[64];
  for (auto _ : state) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
      state.SkipWithError("open failed");
    std::uint32_t type = 0, size = sizeof buffer;
    if (RegQueryValueEx(key, L"language", nullptr, &type, buffer, &size) != ERROR_SUCCESS)
      state.SkipWithError("read failed");
    RegCloseKey(key);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_RegistryOpenReadClose);

void BM_SqlitePointQuery(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Machine().Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT max(id) FROM reg_values", -1,
                     &stmt, nullptr);
  sqlite3_step(stmt);
  const std::int64_t id = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_prepare_v2(db, "SELECT type, data FROM reg_values WHERE id=?", -1, &stmt, nullptr);
  for (auto _ : state) {
    sqlite3_bind_int64(stmt, 1, id);
    if (sqlite3_step(stmt) != SQLITE_ROW) state.SkipWithError("no row");
    benchmark::DoNotOptimize(sqlite3_column_blob(stmt, 1));
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}
BENCHMARK(BM_SqlitePointQuery);

// One REG_BINARY value of `size` bytes written as regedit does: 25 bytes a
// line, each line but the last ending in "\".
std::wstring ContinuedHexFile(std::size_t size) {
  static const wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text =
      L"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bench]\r\n\"v\"=hex:";
  text.reserve(text.size() + size * 3 + size / 25 * 5);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[(i >> 4) & 15];
    text += kDigits[i & 15];
    if (i + 1 == size) break;
    text += L',';
    if (i % 25 == 24) text += L"\\\r\n  ";
  }
  text += L"\r\n";
  return text;
}

// From 4 MiB the joined line outgrows glibc's largest heap block (32 MiB), so
// each run maps and faults in fresh pages: the cost per byte steps up once,
// then stays flat as the size doubles.
void BM_ImportContinuedHexValue(benchmark::State& state) {
  Machine();
  const std::size_t size = static_cast<std::size_t>(state.range(0));
  const std::wstring text = ContinuedHexFile(size);
  for (auto _ : state) {
    if (ImportRegistryText(text, 0, nullptr) != ERROR_SUCCESS) state.SkipWithError("import failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportContinuedHexValue)
    ->RangeMultiplier(2)
    ->Range(std::int64_t{1} << 20, std::int64_t{8} << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
