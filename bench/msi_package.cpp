// The package model's hot path: the files of a feature with their root
// folders (one Directory query per level climbed), as the disk-space
// computation walks them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "msi/package/sqlite_package.h"
#include "msi/simple_db/sqlite_queries_factory.h"

namespace {

// Builds a small installer database in a temporary folder and times a walk over all files of its
// one feature. MakeCopy writes the tables and returns the path, the benchmark opens the package on
// it, and each pass adds up the file sizes. The folder is removed after the loop.
constexpr int kFiles = 2000;

std::string MakeCopy() {
  std::string folder = (std::filesystem::temp_directory_path() / "msi_bench_XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return std::string();
  std::string path = folder + "/package.db";
  std::string sql =
      "PRAGMA journal_mode=OFF; BEGIN;"
      "CREATE TABLE Directory (Directory TEXT PRIMARY KEY, Directory_Parent TEXT);"
      "CREATE TABLE Component (Component TEXT PRIMARY KEY, ComponentId TEXT, Directory_ TEXT);"
      "CREATE TABLE File (File TEXT PRIMARY KEY, Component_ TEXT, FileName TEXT, FileSize INTEGER, Sequence INTEGER);"
      "CREATE TABLE FeatureComponents (Feature_ TEXT, Component_ TEXT);"
      "INSERT INTO Directory VALUES ('TARGETDIR', NULL), ('ProgramFiles64Folder', 'TARGETDIR'),"
      " ('APP', 'ProgramFiles64Folder'), ('BIN', 'APP'), ('LIB', 'BIN');";
  for (int i = 0; i < kFiles; ++i) {
    std::string n = std::to_string(i);
    // Odd files go to LIB and even ones to BIN, one level higher, so the climbs differ in length.
    sql += "INSERT INTO Component VALUES ('C" + n + "', '{" + n + "}', '" + (i % 2 ? "LIB" : "BIN") + "');";
    sql += "INSERT INTO File VALUES ('F" + n + "', 'C" + n + "', 'f" + n + ".dll', 1000, " + n + ");";
    sql += "INSERT INTO FeatureComponents VALUES ('Main', 'C" + n + "');";
  }
  sql += "COMMIT;";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return path;
}

void BM_ComponentsOfAFeature(benchmark::State& state) {
  std::string path = MakeCopy();
  auto factory = std::make_shared<SimpleDB::Sqlite::QueriesFactory>(std::wstring(path.begin(), path.end()), true);
  EnterpriseInstaller::Msi::SqlitePackage package(L"bench", factory);
  for (auto _ : state) {
    std::uint64_t bytes = 0;
    // Summing the sizes makes the walk touch every row; 2,000 files of 1,000 bytes give 2,000,000.
    for (auto files = package.GetComponents({L"Main"}); files->IsValid(); files->Next()) bytes += files->Value().fileSize;
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_ComponentsOfAFeature)->Unit(benchmark::kMillisecond);

}  // namespace
