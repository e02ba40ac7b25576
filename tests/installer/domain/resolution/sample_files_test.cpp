// The files to install of the sample installation files, on a machine with
// nothing installed, with the experts wired as for the local machine.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/resolution/files_to_install_resolver.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/units_test_support.h"
#include "core/installer/internal_error.h"
#include "msi/package/sqlite_package.h"
#include "msi/simple_db/sqlite_queries_factory.h"

namespace EnterpriseInstaller {
namespace {

using Names = std::vector<std::wstring>;

// The SQLite layer opens host paths, so the databases are named by theirs.
std::shared_ptr<Msi::PackageRepository> SampleRepository() {
  auto repository = std::make_shared<Msi::PackageRepositoryImpl>();
  for (const char* name : {"AgentCore.msi", "AgentForWindows.msi", "TrayMonitor.msi"}) {
    const std::string path = DomainTest::SamplesFile(std::string(name) + ".db");
    // Widened char by char, which is enough for these ASCII names.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    repository->AddPackage(wide, std::make_shared<Msi::SqlitePackage>(
                                     wide, std::make_shared<SimpleDB::Sqlite::QueriesFactory>(
                                               std::wstring(path.begin(), path.end()), true)));
  }
  return repository;
}

// Joins the real parts from the localized specification to the mode service; only the sample files
// are fixed. The tests change units of specification_ and resolve again, so the members must all
// work on that one specification.
class SampleFilesToInstall : public DomainTest::FilesTest {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(DomainTest::SampleSetProblem());
    // The empty name gives the sample folder itself. The installation files take it as a Windows
    // path, unlike the databases above.
    auto files = std::make_shared<DirectoryInstallationFiles>(DomainTest::Win(DomainTest::SamplesFile("")));
    specification_ = ReadLocalizedSpecification(files, "en");
    repository_ = SampleRepository();
    // Each part needs the one before: the mapping finds installed products, the expert weighs them
    // against the selection, and the mode service asks the expert for each package.
    auto mapping = CreateMachineFeatureToProductMapping(repository_, System::CreateMachine());
    auto expert = std::make_shared<ComponentExpertImpl>(mapping, CreateSelection(specification_), repository_,
                                                        kNormalInstallation);
    modes_ = std::make_shared<ComponentInstallationModeService>(specification_, expert);
  }

  Names Resolve() {
    Names names;
    // The resolver is a temporary that is gone once the loop is set up, so the iterator has to
    // hold its names without it.
    for (auto all = AllFilesToInstallResolver(specification_, repository_, modes_).Resolve(); all->IsValid();
         all->Next()) {
      names.push_back(all->Value());
    }
    return names;
  }

  SpecificationPtr specification_;
  std::shared_ptr<Msi::PackageRepository> repository_;
  InstallationModeServicePtr modes_;
};

TEST_F(SampleFilesToInstall, PackagesWithTheirExternalCabinetOnly) {
  // Only AgentForWindows.msi keeps its cabinet outside the package. It sorts before its package
  // because c comes before m.
  EXPECT_EQ(Resolve(), (Names{L"AgentCore.msi", L"AgentForWindows.cab", L"AgentForWindows.msi",
                              L"OrvaRuntimeSetup.exe", L"TrayMonitor.msi"}));
  // This is another selection object than the one the expert holds. The change still reaches
  // modes_, because the selection's state is kept in the units of the shared specification.
  CreateSelection(specification_)->Deselect(specification_->Get(L"trayMonitor"));
  EXPECT_EQ(modes_->GetInstallationMode(L"TrayMonitor.msi"), kModeNothing);
  EXPECT_EQ(Resolve(), (Names{L"AgentCore.msi", L"AgentForWindows.cab", L"AgentForWindows.msi",
                              L"OrvaRuntimeSetup.exe"}));
}

TEST_F(SampleFilesToInstall, CompleteFilesWhenASelectedUnitRequiresThem) {
  auto selection = CreateSelection(specification_);
  selection->Deselect(specification_->Get(L"agentForWindows"));
  specification_->Get(L"trayMonitor")->SetProperty("requiresInstallationFiles", L"1");
  // agentForWindows was deselected, but its package, cabinet and database are all listed: the
  // request of trayMonitor brings in the complete set. resource.xml comes last, as small letters
  // sort after capitals.
  EXPECT_EQ(Resolve(), (Names{L"AgentCore.msi", L"AgentCore.msi.db", L"AgentForWindows.cab", L"AgentForWindows.msi",
                              L"AgentForWindows.msi.db", L"OrvaRuntimeSetup.exe", L"TrayMonitor.msi",
                              L"TrayMonitor.msi.db", L"resource.xml"}));
}

// A feature name is a value of the query, never part of its text: one that
// reads as SQL finds no feature.
TEST_F(SampleFilesToInstall, FeatureNamesReachTheDatabaseOnlyAsValues) {
  auto tray = specification_->Get(L"trayMonitor");
  for (const wchar_t* feature : {L"TrayMonitor' OR '1'='1", L"TrayMonitor\" OR 1=1 --", L"x'); DROP TABLE Feature; --"}) {
    tray->SetProperty("msi.feature", feature);
    try {
      Resolve();
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), kInternalErrorCode);
      // The text repeats the name character for character, which shows that it reached the lookup
      // whole and was not cut at a quote.
      EXPECT_EQ(error.GetText(), std::wstring(L"GetFeature for ") + feature + L" is failed");
    }
  }
  tray->SetProperty("msi.feature", L"TrayMonitor");
  // Five files again, as with the untouched samples: the Feature table is still there after the
  // name that reads as a DROP statement.
  EXPECT_EQ(Resolve().size(), 5u);
}

}  // namespace
}  // namespace EnterpriseInstaller
