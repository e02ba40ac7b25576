// Writing a transform of a package whose working copy has 5,000 Property
// rows more, against the work the transform replaces: writing the same
// rows with libmsi into a copy of the package.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/msi/msi_database.h"

namespace {

using namespace Platform;

// The count is also part of both benchmark names, which have to follow a change here.
constexpr int kRows = 5000;

// Widens each byte on its own, so the path must be plain ASCII.
std::wstring WidePath(const std::string& path) { return std::wstring(path.begin(), path.end()); }
// The index makes each name unique, as the table's primary key demands, and the prefix keeps it
// apart from the fixture's four starting rows.
std::wstring RowName(int i) { return L"PROPERTY_" + std::to_wstring(i); }
std::wstring RowValue(int i) { return L"value of property " + std::to_wstring(i) + L" for the deployment"; }

// An empty name means a statement without parameters: no record is made, 0 is passed for it and
// value is ignored.
bool RunSql(MSIHANDLE database, const std::wstring& sql, const std::wstring& name = {}, const std::wstring& value = {}) {
  MSIHANDLE view = 0;
  if (MsiDatabaseOpenView(database, sql, view) != Win32::ERROR_SUCCESS) return false;
  MSIHANDLE parameters = 0;
  if (!name.empty()) {
    // The two fields, numbered from 1, fill the two question marks of the INSERT in order.
    parameters = MsiCreateRecord(2);
    MsiRecordSetString(parameters, 1, name.c_str());
    MsiRecordSetString(parameters, 2, value.c_str());
  }
  // The result is kept rather than returned at once, so that the record and the view are closed on
  // failure too.
  const bool ok = MsiViewExecute(view, parameters) == Win32::ERROR_SUCCESS;
  if (parameters != 0) MsiCloseHandle(parameters);
  MsiCloseHandle(view);
  return ok;
}

// The rows inserted one statement each, as the installer writes properties.
bool InsertRows(MSIHANDLE database) {
  // Stops at the first row that fails. Nothing is committed here; the caller does that once for
  // all rows.
  for (int i = 0; i < kRows; ++i) {
    if (!RunSql(database, L"INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)", RowName(i), RowValue(i))) {
      return false;
    }
  }
  return true;
}

// The package (a Property table of a few rows) and its working copy with
// the rows added, made once.
class TransformFixture {
 public:
  TransformFixture() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/orva-bench-mst-XXXXXX";
    folder_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    MSIHANDLE database = 0;
    MsiOpenDatabase(WidePath(Path("package.msi")), Win32::MSIDBOPEN_CREATE, database);
    RunSql(database, L"CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` LONGCHAR NOT NULL "
                     L"LOCALIZABLE PRIMARY KEY `Property`)");
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"Manufacturer", L"ALLUSERS"}) {
      RunSql(database, L"INSERT INTO `Property` (`Property`, `Value`) VALUES (?, ?)", name, L"1");
    }
    // The table and its rows reach the file only with the commit, so it must come before the copy
    // below.
    MsiDatabaseCommit(database);
    MsiCloseHandle(database);
    // The working copy starts out identical to the package, so the added rows are the only
    // difference the transform has to record.
    std::filesystem::copy_file(Path("package.msi"), Path("working.msi"));
    MsiOpenDatabase(WidePath(Path("working.msi")), Win32::MSIDBOPEN_TRANSACT, database);
    // A failed insert skips the commit, and ready_ stays false.
    ready_ = InsertRows(database) && MsiDatabaseCommit(database) == Win32::ERROR_SUCCESS;
    MsiCloseHandle(database);
  }
  ~TransformFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  bool Ready() const { return ready_; }

 private:
  std::string folder_;
  bool ready_ = false;
};

TransformFixture& Fixture() {
  // Both benchmarks share this fixture, so they work with the same package and the 5,000 rows are
  // prepared only once.
  static TransformFixture fixture;
  return fixture;
}

void BM_GenerateTransformOf5000Properties(benchmark::State& state) {
  TransformFixture& fixture = Fixture();
  if (!fixture.Ready()) state.SkipWithError("the packages could not be made");
  const std::wstring transform = WidePath(fixture.Path("change.mst"));
  for (auto _ : state) {
    MSIHANDLE working = 0;
    MSIHANDLE package = 0;
    // Opening both databases is part of the measured time. They are opened read-only, so each
    // iteration compares the same contents.
    MsiOpenDatabase(WidePath(fixture.Path("working.msi")), Win32::MSIDBOPEN_READONLY, working);
    MsiOpenDatabase(WidePath(fixture.Path("package.msi")), Win32::MSIDBOPEN_READONLY, package);
    // The order of the handles gives the direction: the working copy is the wanted result and the
    // package is the base it is compared with. The summary goes into the transform file, so that
    // file has to be written first.
    if (MsiDatabaseGenerateTransform(working, package, transform.c_str(), 0, 0) != Win32::ERROR_SUCCESS ||
        MsiCreateTransformSummaryInfo(working, package, transform.c_str(), 0, 0) != Win32::ERROR_SUCCESS) {
      state.SkipWithError("the transform was not written");
    }
    MsiCloseHandle(working);
    MsiCloseHandle(package);
  }
  // Read once after the loop, so it is the size of the transform written last.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(fixture.Path("change.mst")));
}
BENCHMARK(BM_GenerateTransformOf5000Properties)->Unit(benchmark::kMillisecond);

void BM_WriteThe5000PropertiesIntoACopy(benchmark::State& state) {
  TransformFixture& fixture = Fixture();
  // Once an error is set, the loop below runs no iterations.
  if (!fixture.Ready()) state.SkipWithError("the packages could not be made");
  for (auto _ : state) {
    // Overwriting puts back a package without the added rows. In a copy that still had them, the
    // inserts would fail on duplicate primary keys. The copying is timed with the rest.
    std::filesystem::copy_file(fixture.Path("package.msi"), fixture.Path("copy.msi"),
                               std::filesystem::copy_options::overwrite_existing);
    MSIHANDLE copy = 0;
    MsiOpenDatabase(WidePath(fixture.Path("copy.msi")), Win32::MSIDBOPEN_TRANSACT, copy);
    // The single commit is timed as well, since the rows are not in the file before it.
    if (!InsertRows(copy) || MsiDatabaseCommit(copy) != Win32::ERROR_SUCCESS) state.SkipWithError("rows not written");
    MsiCloseHandle(copy);
  }
}
BENCHMARK(BM_WriteThe5000PropertiesIntoACopy)->Unit(benchmark::kMillisecond);

}  // namespace
