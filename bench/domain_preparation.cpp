// A full preparation over the sample installation files on a machine with
// nothing installed: the feature-to-product mappings, the product expert,
// the component expert's answers for every component, the mode of every
// package and the files to install. Counts the SQLite statements run on the
// package databases per preparation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/resolution/files_to_install_resolver.h"
#include "installer/domain/specification/localized_specification.h"
#include "msi/package/sqlite_package.h"
#include "msi/simple_db/sqlite_queries_factory.h"
#include "platform/files/drive_map.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"

namespace {

using namespace EnterpriseInstaller;

// An empty name gives the folder itself with a slash at its end, which is how the installation
// files are opened below.
std::string SamplesFile(const std::string& name) { return TestSupport::SamplesDir() + "/files/" + name; }

// Raised by every CountingQuery and set to zero at the start of each preparation. It is a plain
// long, so the queries must all run on one thread.
long g_statements = 0;

// Counts each run of a query.
class CountingQuery : public SimpleDB::Query {
 public:
  explicit CountingQuery(std::unique_ptr<SimpleDB::Query> inner) : inner_(std::move(inner)) {}
  // Counted before the call is passed on, so a statement that throws is counted too.
  void Execute() override {
    ++g_statements;
    inner_->Execute();
  }
  // Opening a cursor counts as one run, however many rows are then read from it.
  std::unique_ptr<SimpleDB::Cursor> OpenCursor() override {
    ++g_statements;
    return inner_->OpenCursor();
  }

 private:
  std::unique_ptr<SimpleDB::Query> inner_;
};

// Null stays null, so a caller that tests for a missing query sees the same as without counting.
std::unique_ptr<SimpleDB::Query> Counted(std::unique_ptr<SimpleDB::Query> query) {
  return query ? std::make_unique<CountingQuery>(std::move(query)) : nullptr;
}

// Passes everything to the real builder and changes only GetQuery, whose result is wrapped.
// Building a query costs no count; running it does.
class CountingSelect : public SimpleDB::SelectQueryBuilder {
 public:
  explicit CountingSelect(std::unique_ptr<SimpleDB::SelectQueryBuilder> inner) : inner_(std::move(inner)) {}
  void AddColumn(const std::wstring& column) override { inner_->AddColumn(column); }
  void Where(const std::wstring& column, const std::string& value) override { inner_->Where(column, value); }
  void Where(const std::wstring& column, const std::wstring& value) override { inner_->Where(column, value); }
  void OrderBy(const std::wstring& column) override { inner_->OrderBy(column); }
  std::unique_ptr<SimpleDB::Query> GetQuery() const override { return Counted(inner_->GetQuery()); }
  std::wstring GetSqlQuery() const override { return inner_->GetSqlQuery(); }

 private:
  std::unique_ptr<SimpleDB::SelectQueryBuilder> inner_;
};

// The package databases' factory with every query counted; the package
// model only reads.
class CountingFactory : public SimpleDB::QueriesFactory {
 public:
  // The path is widened byte by byte, so it has to be ASCII.
  explicit CountingFactory(const std::string& path)
      : inner_(std::make_shared<SimpleDB::Sqlite::QueriesFactory>(std::wstring(path.begin(), path.end()), true)) {}

  std::unique_ptr<SimpleDB::SelectQueryBuilder> CreateSelectQueryBuilder(const std::wstring& table) override {
    return std::make_unique<CountingSelect>(inner_->CreateSelectQueryBuilder(table));
  }
  // Insert, update and delete builders are handed out unwrapped, so statements run through them
  // would not appear in the counter.
  std::unique_ptr<SimpleDB::InsertQueryBuilder> CreateInsertQueryBuilder(const std::wstring& table) override {
    return inner_->CreateInsertQueryBuilder(table);
  }
  std::unique_ptr<SimpleDB::UpdateQueryBuilder> CreateUpdateQueryBuilder(const std::wstring& table) override {
    return inner_->CreateUpdateQueryBuilder(table);
  }
  std::unique_ptr<SimpleDB::DeleteQueryBuilder> CreateDeleteQueryBuilder(const std::wstring& table) override {
    return inner_->CreateDeleteQueryBuilder(table);
  }
  // SQL given directly doesn't pass through the select builder, so each of the three overloads has
  // to wrap its query as well.
  std::unique_ptr<SimpleDB::Query> CreateQuery(const std::string& sql) override {
    return Counted(inner_->CreateQuery(sql));
  }
  std::unique_ptr<SimpleDB::Query> CreateQuery(const std::wstring& sql) override {
    return Counted(inner_->CreateQuery(sql));
  }
  std::unique_ptr<SimpleDB::Query> CreateQuery(const SimpleDB::Statement& statement) override {
    return Counted(inner_->CreateQuery(statement));
  }

 private:
  std::shared_ptr<SimpleDB::QueriesFactory> inner_;
};

// Pairs each package name with the database beside it, "AgentCore.msi" with "AgentCore.msi.db",
// and opens it through a counting factory of its own.
std::shared_ptr<Msi::PackageRepository> SampleRepository() {
  auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
  for (const char* name : {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}) {
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    repository->AddPackage(wide, std::make_shared<Msi::SqlitePackage>(
                                     wide, std::make_shared<CountingFactory>(SamplesFile(std::string(name) + ".db"))));
  }
  return repository;
}

// The specification and the list of units are read once before the loop and are not timed. Each
// iteration then builds the repository, the mapping and the experts anew and asks them everything
// a preparation needs.
void BM_PrepareSampleInstallation(benchmark::State& state) {
  TestMachine machine;
  auto files = std::make_shared<DirectoryInstallationFiles>(Platform::HostPathToWindows(SamplesFile("")));
  SpecificationPtr specification;
  try {
    specification = ReadLocalizedSpecification(files, "en");
  } catch (const Common::Error& error) {
    state.SkipWithError(("no sample installation files: " + error.GetFullTextUtf8()).c_str());
    // SkipWithError only marks the benchmark as failed, so the return is needed to keep the null
    // specification from being used.
    return;
  }
  auto components = std::make_shared<PropertyFilter>();
  components->AddPresent("msi.feature");
  const auto units = specification->GetUnits(components);
  long statements = 0;
  for (auto _ : state) {
    // Starting from zero each time makes the result the count of one preparation: three iterations
    // of 40 statements report 40, not 120.
    g_statements = 0;
    // New package objects each time, so rows that earlier ones may have kept can't lower the time
    // or the count.
    auto repository = SampleRepository();
    auto mapping = CreateMachineFeatureToProductMapping(repository, System::CreateMachine());
    ProductExpertImpl product(mapping, specification, repository);
    // The expert shares the mapping and the repository with the product expert above, so both
    // answer from the same package data.
    auto expert = std::make_shared<ComponentExpertImpl>(mapping, CreateSelection(specification), repository,
                                                        kNormalInstallation);
    for (const auto& unit : units) benchmark::DoNotOptimize(expert->GetResultingState(unit));
    auto modes = std::make_shared<ComponentInstallationModeService>(specification, expert);
    // The resolver is a temporary that is gone once names is initialised, so names has to work
    // without it. Walking to the end makes sure that every file name is really produced.
    for (auto names = AllFilesToInstallResolver(specification, repository, modes).Resolve(); names->IsValid();
         names->Next()) {
      benchmark::DoNotOptimize(names->Value());
    }
    benchmark::DoNotOptimize(product.IsNewInstallation());
    // Read after the last question to the experts, so that the statements behind IsNewInstallation
    // are included.
    statements = g_statements;
  }
  // This is the count of the last iteration, not an average.
  state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(BM_PrepareSampleInstallation)->Unit(benchmark::kMillisecond);

}  // namespace
