// A registry read, in one call and as open, read and close, against the
// same two indexed SQLite look-ups done directly on the same database; and
// the import of .reg text with long continued hex values, which must
// take time in proportion to its length.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "paired_runs.h"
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

void BM_RegistryGetValue(benchmark::State& state) {
  Machine();
  std::uint8_t buffer[64];
  for (auto _ : state) {
    std::uint32_t type = 0, size = sizeof buffer;
    if (RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", L"language", RRF_RT_REG_SZ, &type, buffer,
                    &size) != ERROR_SUCCESS)
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_RegistryGetValue);

// The two look-ups a registry read makes (the key by its folded path, the
// value by key and folded name, both through unique indexes), done directly
// on a connection of their own in one read transaction, reading the same
// columns: the key's id, owner and access list, the value's type and data.
class TwoIndexedLookups {
 public:
  TwoIndexedLookups() {
    sqlite3_open_v2(Machine().Database().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_stmt* names = nullptr;
    // The value the machine wrote last, and its key.
    sqlite3_prepare_v2(db_,
                       "SELECT k.path_fold, v.name_fold FROM reg_values v JOIN reg_keys k ON k.id=v.key_id "
                       "WHERE v.id=(SELECT max(id) FROM reg_values)",
                       -1, &names, nullptr);
    if (sqlite3_step(names) == SQLITE_ROW) {
      path_.assign(static_cast<const char*>(sqlite3_column_blob(names, 0)), sqlite3_column_bytes(names, 0));
      name_.assign(static_cast<const char*>(sqlite3_column_blob(names, 1)), sqlite3_column_bytes(names, 1));
    }
    sqlite3_finalize(names);
    sqlite3_prepare_v2(db_, "BEGIN", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT id, owner, dacl FROM reg_keys WHERE path_fold=?", -1, &key_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT name, type, data FROM reg_values WHERE key_id=? AND name_fold=?", -1, &value_,
                       nullptr);
  }
  ~TwoIndexedLookups() {
    for (sqlite3_stmt* statement : {begin_, commit_, key_, value_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }

  // The value's data, empty when either look-up finds nothing.
  std::string Read() {
    std::string data;
    Run(begin_);
    sqlite3_bind_blob(key_, 1, path_.data(), static_cast<int>(path_.size()), SQLITE_STATIC);
    if (sqlite3_step(key_) == SQLITE_ROW) {
      // The key's owner and access list, which a read checks before the value.
      benchmark::DoNotOptimize(sqlite3_column_text(key_, 1));
      benchmark::DoNotOptimize(sqlite3_column_bytes(key_, 1));
      benchmark::DoNotOptimize(sqlite3_column_type(key_, 2));
      benchmark::DoNotOptimize(sqlite3_column_text(key_, 2));
      benchmark::DoNotOptimize(sqlite3_column_bytes(key_, 2));
      sqlite3_bind_int64(value_, 1, sqlite3_column_int64(key_, 0));
      sqlite3_bind_blob(value_, 2, name_.data(), static_cast<int>(name_.size()), SQLITE_STATIC);
      if (sqlite3_step(value_) == SQLITE_ROW && sqlite3_column_int(value_, 1) != 0)
        data.assign(static_cast<const char*>(sqlite3_column_blob(value_, 2)), sqlite3_column_bytes(value_, 2));
      sqlite3_reset(value_);
    }
    sqlite3_reset(key_);
    Run(commit_);
    return data;
  }

 private:
  static void Run(sqlite3_stmt* statement) {
    sqlite3_step(statement);
    sqlite3_reset(statement);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* key_ = nullptr;
  sqlite3_stmt* value_ = nullptr;
  std::string path_;
  std::string name_;
};

void BM_TwoIndexedLookups(benchmark::State& state) {
  TwoIndexedLookups peer;
  for (auto _ : state) {
    if (peer.Read().empty()) state.SkipWithError("no row");
  }
}
BENCHMARK(BM_TwoIndexedLookups);

// ratio = one registry read / the peer's two look-ups, median of
// interleaved pairs of 200 calls each.
void BM_RegistryReadAgainstTwoIndexedLookups(benchmark::State& state) {
  TwoIndexedLookups peer;
  std::uint8_t buffer[64];
  auto read = [&] {
    std::uint32_t type = 0, size = sizeof buffer;
    RegGetValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", L"language", RRF_RT_REG_SZ, &type, buffer,
                &size);
    benchmark::DoNotOptimize(buffer);
  };
  BenchPairs::RunInterleavedPairs(state, 200, read, [&] { benchmark::DoNotOptimize(peer.Read()); });
}
BENCHMARK(BM_RegistryReadAgainstTwoIndexedLookups)->MinTime(2.0);

// The same for the open, read, close pattern of two calls.
void BM_OpenReadCloseAgainstTwoIndexedLookups(benchmark::State& state) {
  TwoIndexedLookups peer;
  std::uint8_t buffer[64];
  auto read = [&] {
    HKEY key = nullptr;
    RegOpenKeyEx(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Quorbel\\Global", 0, KEY_READ | KEY_WOW64_64KEY, &key);
    std::uint32_t type = 0, size = sizeof buffer;
    RegQueryValueEx(key, L"language", nullptr, &type, buffer, &size);
    RegCloseKey(key);
    benchmark::DoNotOptimize(buffer);
  };
  BenchPairs::RunInterleavedPairs(state, 200, read, [&] { benchmark::DoNotOptimize(peer.Read()); });
}
BENCHMARK(BM_OpenReadCloseAgainstTwoIndexedLookups)->MinTime(2.0);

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
