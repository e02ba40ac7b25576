/*
 * Tests the factory that turns a specification into a package repository: it gathers the
 * msi.package names of the units, extracts one database for each distinct name from the
 * installation files, and answers lookups from those databases. FolderFiles takes the place of the
 * installation files; it notes each name asked for and hands back a host path, so real databases
 * are read. Tests work on the sample databases or on copies of them in a temporary folder, which
 * is why the sample set is checked before each one.
 */
#include "installer/domain/packages/package_repository_factory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/domain_test_support.h"
#include "installer/domain/fake_installation_files.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/units_test_support.h"
#include "core/installer/internal_error.h"
#include "support/build_paths.h"
#include "support/temp_folder.h"

namespace EnterpriseInstaller {
namespace {

using DomainTest::MakeSpecification;

// Serves host files of a folder; Extract of a name not listed fails as the
// installation files do.
class FolderFiles : public DomainTest::FakeInstallationFiles {
 public:
  explicit FolderFiles(std::string folder) : FakeInstallationFiles(L"folder"), folder_(std::move(folder)) {}

  std::vector<std::wstring> extracted;

  // Notes the name before anything can fail, so a refused name shows up in extracted as well. The
  // folder is widened char by char, which is right for ASCII paths only.
  std::wstring Extract(const std::wstring& name, rio_dir* target) override {
    extracted.push_back(name);
    // Called for its check of the name; its result is dropped, and the path of the real file is
    // returned in its place.
    FakeInstallationFiles::Extract(name, target);
    return std::wstring(folder_.begin(), folder_.end()) + L"/" + name;
  }

  // Lists a file of the folder.
  void Serve(const std::string& name) { files[std::wstring(name.begin(), name.end())] = "db"; }

 private:
  std::string folder_;
};

// Catches Common::Error alone; another exception leaves the function and fails the test.
// ADD_FAILURE records the failure without ending the function, so an error of code 0 is returned
// to have a value.
Common::Error ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Common::Error& error) {
    return error;
  }
  ADD_FAILURE() << "no error";
  return Common::Error(COMMON_ERROR_LOCATION, 0, L"");
}

// Keeps the order in which the repository iterates and does not sort, so that callers can check
// that order.
std::vector<std::wstring> Names(Msi::PackageRepository& repository) {
  std::vector<std::wstring> names;
  for (auto packages = repository.GetPackages(); packages->IsValid(); packages->Next()) {
    names.push_back(packages->Value()->GetName());
  }
  return names;
}

class PackageRepositoryFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(DomainTest::SampleSetProblem());
  }

  std::shared_ptr<FolderFiles> Samples() {
    auto files = std::make_shared<FolderFiles>(TestSupport::SamplesDir() + "/files");
    for (const char* name : {"AgentCore.msi.db", "AgentForWindows.msi.db", "TrayMonitor.msi.db"}) files->Serve(name);
    return files;
  }
};

TEST_F(PackageRepositoryFactoryTest, ReadsEveryNamedPackageOnceInNameOrder) {
  auto files = Samples();
  // Five units, of which four name a package and two of those share AgentCore.msi: three
  // extractions are due. The units are deliberately out of name order, so the sorted result cannot
  // come from theirs.
  auto specification = MakeSpecification({{{"id", L"trayMonitor"}, {"msi.package", L"TrayMonitor.msi"}},
                                          {{"id", L"agentCore"}, {"msi.package", L"AgentCore.msi"}},
                                          {{"id", L"product"}},
                                          {{"id", L"httpProxy"}, {"msi.package", L"AgentCore.msi"}},
                                          {{"id", L"agentForWindows"}, {"msi.package", L"AgentForWindows.msi"}}});

  auto repository = CreatePackageRepository(files, specification);

  // The database is asked for under the package name with .db added, so TrayMonitor.msi is
  // extracted as TrayMonitor.msi.db, while the repository keeps the name without it.
  EXPECT_EQ(files->extracted,
            (std::vector<std::wstring>{L"AgentCore.msi.db", L"AgentForWindows.msi.db", L"TrayMonitor.msi.db"}));
  EXPECT_EQ(Names(*repository), (std::vector<std::wstring>{L"AgentCore.msi", L"AgentForWindows.msi", L"TrayMonitor.msi"}));
  EXPECT_EQ(repository->GetPackage(L"TrayMonitor.msi")->GetName(), L"TrayMonitor.msi");
}

TEST_F(PackageRepositoryFactoryTest, FindsPackagesByTheirFeaturesFromTheDatabases) {
  auto specification = MakeSpecification({{{"id", L"a"}, {"msi.package", L"AgentCore.msi"}},
                                          {{"id", L"b"}, {"msi.package", L"AgentForWindows.msi"}},
                                          {{"id", L"c"}, {"msi.package", L"TrayMonitor.msi"}}});
  auto repository = CreatePackageRepository(Samples(), specification);

  // No unit here names a feature, so the owners can come only from the databases. CommandLine
  // shows a package that owns more than one.
  const std::vector<std::pair<std::wstring, std::wstring>> owners = {{L"AgentCore", L"AgentCore.msi"},
                                                                     {L"CommandLine", L"AgentCore.msi"},
                                                                     {L"AgentForWindows", L"AgentForWindows.msi"},
                                                                     {L"TrayMonitor", L"TrayMonitor.msi"}};
  for (const auto& [feature, package] : owners) {
    EXPECT_EQ(repository->GetPackageByFeature(feature)->GetName(), package);
    EXPECT_EQ(repository->GetFeatureByName(feature).name, feature);
  }
  auto core = repository->GetPackage(L"AgentCore.msi");
  // Checks that the code and the version are really read, without tying the test to the values in
  // the samples.
  EXPECT_FALSE(core->GetUpgradeCode().empty());
  EXPECT_NE(core->GetProductVersion().GetMajor(), 0u);
}

TEST_F(PackageRepositoryFactoryTest, UnknownNamesAndFeaturesAreInternalErrors) {
  auto repository = CreatePackageRepository(Samples(), MakeSpecification({{{"id", L"a"}, {"msi.package", L"TrayMonitor.msi"}}}));
  // AgentCore.msi is among the files, but no unit names it, so neither it nor its feature is
  // known. The other two lookups differ from the real names in case only: names are compared
  // exactly.
  const std::vector<std::function<void()>> lookups = {
      [&] { repository->GetPackage(L"AgentCore.msi"); },
      [&] { repository->GetPackage(L"traymonitor.msi"); },
      [&] { repository->GetPackageByFeature(L"AgentCore"); },
      [&] { repository->GetFeatureByName(L"trayMonitor"); },
  };
  for (const auto& lookup : lookups) EXPECT_EQ(ErrorOf(lookup).GetCode(), kInternalErrorCode);
}

TEST_F(PackageRepositoryFactoryTest, NoPackageUnitsGiveAnEmptyRepository) {
  auto files = Samples();
  auto repository = CreatePackageRepository(files, MakeSpecification({{{"id", L"product"}}}));
  // The iterator is past its end from the start, and no file was touched.
  EXPECT_FALSE(repository->GetPackages()->IsValid());
  EXPECT_TRUE(files->extracted.empty());
}

TEST_F(PackageRepositoryFactoryTest, FeatureOfTwoPackagesBelongsToTheOneSortedFirst) {
  TestSupport::TempFolder folder("packages");
  for (const char* name : {"B.msi.db", "A.msi.db"}) {
    // Both files are copies of one database, so both packages own the feature TrayMonitor. The
    // units name B.msi first; the answer A.msi shows that the order of names decides, not that of
    // units.
    std::filesystem::copy_file(DomainTest::SamplesFile("TrayMonitor.msi.db"), folder.Path(name));
  }
  auto files = std::make_shared<FolderFiles>(folder.Path());
  files->Serve("A.msi.db");
  files->Serve("B.msi.db");
  auto repository = CreatePackageRepository(files, MakeSpecification({{{"id", L"b"}, {"msi.package", L"B.msi"}},
                                                                      {{"id", L"a"}, {"msi.package", L"A.msi"}}}));
  EXPECT_EQ(repository->GetPackageByFeature(L"TrayMonitor")->GetName(), L"A.msi");
}

TEST_F(PackageRepositoryFactoryTest, QuotesInNamesStayValues) {
  TestSupport::TempFolder folder("packages");
  // The name holds both kinds of quote, so it would break a query text that it was pasted into,
  // whichever quote that text used.
  std::filesystem::copy_file(DomainTest::SamplesFile("TrayMonitor.msi.db"), folder.Path("Tray'\"Monitor.msi.db"));
  auto files = std::make_shared<FolderFiles>(folder.Path());
  files->Serve("Tray'\"Monitor.msi.db");
  auto repository =
      CreatePackageRepository(files, MakeSpecification({{{"id", L"a"}, {"msi.package", L"Tray'\"Monitor.msi"}}}));
  auto package = repository->GetPackageByFeature(L"TrayMonitor");
  EXPECT_EQ(package->GetName(), L"Tray'\"Monitor.msi");
  EXPECT_TRUE(package->HasFeature(L"TrayMonitor"));
  // Pasted between quotes, this value would close the literal and add a condition that holds for
  // each row, and the answer would be true. Bound as a value, it is just a name that no feature
  // has.
  EXPECT_FALSE(package->HasFeature(L"x' OR '1'='1"));
  EXPECT_FALSE(package->HasFeature(L"x\" OR \"1\"=\"1"));
}

TEST_F(PackageRepositoryFactoryTest, AMissingOrBrokenDatabaseEndsTheBuilding) {
  TestSupport::TempFolder folder("packages");
  // The file exists and can be extracted, but its content is no database, so the failure has to
  // come from reading it.
  DomainTest::WriteHostFile(folder.Path("Broken.msi.db"), std::string(4096, 'x'));
  auto files = std::make_shared<FolderFiles>(folder.Path());
  files->Serve("Broken.msi.db");

  // Missing.msi.db is not served, so the fake refuses it, and the factory must pass that error on
  // with its code unchanged.
  Common::Error missing = ErrorOf(
      [&] { CreatePackageRepository(files, MakeSpecification({{{"id", L"a"}, {"msi.package", L"Missing.msi"}}})); });
  EXPECT_EQ(missing.GetCode(), kFilesExtractFailed);
  // Goes on to GetUpgradeCode so that the test holds whether the content is first read while
  // building or at a lookup.
  Common::Error broken = ErrorOf([&] {
    CreatePackageRepository(files, MakeSpecification({{{"id", L"a"}, {"msi.package", L"Broken.msi"}}}))
        ->GetPackage(L"Broken.msi")
        ->GetUpgradeCode();
  });
  // The shift drops the lower 16 bits: the upper half of the code is fixed here and the lower half
  // left open.
  EXPECT_EQ(broken.GetCode() >> 16, 0x022Du);
}

TEST_F(PackageRepositoryFactoryTest, MissingInputsAreInternalErrors) {
  auto specification = MakeSpecification({});
  // The specification has no units, so nothing would be extracted; null files have to be refused
  // all the same.
  EXPECT_EQ(ErrorOf([&] { CreatePackageRepository(nullptr, specification); }).GetCode(), kInternalErrorCode);
  EXPECT_EQ(ErrorOf([&] { CreatePackageRepository(Samples(), nullptr); }).GetCode(), kInternalErrorCode);
}

}  // namespace
}  // namespace EnterpriseInstaller
