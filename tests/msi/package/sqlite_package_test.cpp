/*
 * Checks a package that answers from a SQLite copy of installer tables: product data, properties,
 * features, files, media and upgrades. Tests build the file from fixture scripts, open it through
 * a queries factory and compare what the iterators return. Some iterators work lazily, so an error
 * may appear while rows are read and not when the iterator is requested; draining inside the
 * checked call covers both. The last test damages the copy with extra SQL and expects a certain
 * error code for each kind of damage.
 */
#include "msi/package/sqlite_package.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/installer/internal_error.h"
#include "msi/simple_db/simple_db_errors.h"
#include "msi/simple_db/sqlite_queries_factory.h"
#include "msi/msi_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using namespace EnterpriseInstaller::Msi;
using MsiTest::ErrorOf;

// Package A's copy, with extra SQL run over it (to damage it).
std::shared_ptr<SqlitePackage> MakePackage(const MsiTest::TempFolder& folder, const std::string& name,
                                           const std::vector<std::string>& extra = {}) {
  std::string path = folder.Path(name + ".db");
  std::vector<std::string> scripts = {MsiTest::ReadFixture("package_tables.sql"),
                                      MsiTest::ReadFixture("package_" + name + ".sql")};
  // Runs last, so the damage applies to tables that are already filled.
  scripts.insert(scripts.end(), extra.begin(), extra.end());
  MsiTest::MakeSqliteFile(path, scripts);
  auto factory = std::make_shared<SimpleDB::Sqlite::QueriesFactory>(folder.WidePath(name + ".db"), true);
  return std::make_shared<SqlitePackage>(std::wstring(name.begin(), name.end()), factory);
}

// Takes ownership of the iterator and calls Value exactly once per row, before Next. The media
// iterator depends on this, since it does not allow a row to be read twice.
template <class T>
std::vector<T> Drain(std::unique_ptr<Iterator<T>> iterator) {
  std::vector<T> values;
  for (; iterator->IsValid(); iterator->Next()) values.push_back(iterator->Value());
  return values;
}

// Writes the medium as name and inclusive range, such as "b.cab 0-5", so that one comparison
// covers the order, the names and the bounds.
std::vector<std::wstring> Cabinets(const std::vector<Media>& media) {
  std::vector<std::wstring> names;
  for (const Media& m : media) names.push_back(m.cabinet + L" " + std::to_wstring(m.firstSequence) + L"-" +
                                               std::to_wstring(m.lastSequence));
  return names;
}

class SqlitePackageTest : public ::testing::Test {
 protected:
  // Declared before package_, whose initializer writes a.db into this folder.
  MsiTest::TempFolder folder_;
  std::shared_ptr<SqlitePackage> package_ = MakePackage(folder_, "a");
};

TEST_F(SqlitePackageTest, AnswersProductDataAndProperties) {
  EXPECT_EQ(L"a", package_->GetName());
  EXPECT_EQ(L"{A0000000-0000-0000-0000-00000000000A}", package_->GetProductCode());
  EXPECT_EQ(L"1033", package_->GetProductLanguage());
  EXPECT_EQ(0, package_->GetProductVersion().Compare(Common::Version::FromNumbers(2, 5, 0, 7)));
  EXPECT_EQ(L"{A0000000-0000-0000-0000-0000000000FF}", package_->GetUpgradeCode());
  // 0x0141 cut to one byte is 0x41, the letter A at the end of the text.
  EXPECT_EQ("d41d8cd9A", package_->GetWizardDataMd5());  // U+0141 keeps its low byte
  EXPECT_EQ(L"say \"hi\", it's", package_->GetPropertyValue(L"QUOTED"));

  struct Case {
    std::wstring name;
    bool present;
  };
  // SQLite takes a double-quoted word that matches a column for that column. A name pasted into
  // the query this way would make Value or Property compare a column instead of a text, and the
  // name with OR would match every row. Such names must simply be absent.
  const std::vector<Case> cases = {
      {L"QUOTED", true},
      {L"SAME", true},
      {L"Value", false},  // a column's name is only a text: no property has it
      {L"Property", false},
      {L"x\" OR \"1\"=\"1", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    EXPECT_EQ(c.present, package_->HasProperty(c.name));
    // HasProperty answers false for an absent name, while reading its value is an error and not an
    // empty text.
    if (!c.present) {
      EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { package_->GetPropertyValue(c.name); }).GetCode());
    }
  }
}

TEST_F(SqlitePackageTest, AnswersFeatures) {
  std::vector<std::wstring> names;
  for (const Feature& feature : Drain(package_->GetFeatures())) names.push_back(feature.name);
  // The order is not alphabetical, so sorting by name would break this check.
  EXPECT_EQ((std::vector<std::wstring>{L"Main", L"Docs", L"Sequence", L"Loop", L"Orphan"}), names);

  Feature docs = package_->GetFeature(L"Docs");
  EXPECT_EQ(L"Docs", docs.name);
  EXPECT_EQ(L"Documentation", docs.title);
  // 4294967299 is 4294967296 + 3, so 3 is what remains in 32 bits.
  EXPECT_EQ(3, docs.display);  // the low 32 bits of 4294967299
  EXPECT_TRUE(package_->HasFeature(L"Sequence"));
  EXPECT_FALSE(package_->HasFeature(L"Absent"));
  Common::Error absent = ErrorOf([&] { package_->GetFeature(L"Absent"); });
  EXPECT_EQ(kInternalErrorCode, absent.GetCode());
  EXPECT_EQ(L"GetFeature for Absent is failed", absent.GetText());
}

TEST_F(SqlitePackageTest, ListsTheDistinctFilesOfFeaturesWithTheirRootFolders) {
  struct Expected {
    std::string componentId;
    std::wstring rootFolder;
    std::uint64_t fileSize;
    std::uint64_t sequence;
  };
  // Named after the files they describe. The file name sets the order of the results: core, doc,
  // top, mod as far as they are chosen, not the component id or the sequence.
  const Expected core{"{C0000000-0000-0000-0000-000000000001}", L"ProgramFiles64Folder", 1000, 2};
  const Expected top{"{C0000000-0000-0000-0000-000000000002}", L"TARGETDIR", 20, 7};
  const Expected doc{"{C0000000-0000-0000-0000-000000000003}", L"ProgramFiles64Folder", 300, 3};
  const Expected mod{"{C0000000-0000-0000-0000-000000000004}", L"TARGETDIR", 50, 11};
  struct Case {
    std::set<std::wstring> features;
    std::vector<Expected> files;  // in file name order
  };
  const std::vector<Case> cases = {
      {{}, {}},
      {{L"Main"}, {core, top}},
      {{L"Main", L"Docs"}, {core, doc, top}},  // top.txt of both features comes once
      {{L"Sequence"}, {mod}},                  // a feature named like a column
      {{L"Absent"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.features));
    std::vector<Component> files = Drain(package_->GetComponents(c.features));
    // ASSERT stops here on a difference in length, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(c.files.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(c.files[i].componentId, files[i].componentId);
      EXPECT_EQ(c.files[i].rootFolder, files[i].rootFolder);
      EXPECT_EQ(c.files[i].fileSize, files[i].fileSize);
      EXPECT_EQ(c.files[i].sequence, files[i].sequence);
    }
  }
  // A folder chain in a circle ends with an error instead of looping; a
  // root that is no standard folder has a NULL parent.
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { Drain(package_->GetComponents({L"Loop"})); }).GetCode());
  // Another code than for Loop: here the NULL is refused by the SQLite layer while the chain is
  // followed.
  EXPECT_EQ(SimpleDB::kSqliteErrorCode, ErrorOf([&] { Drain(package_->GetComponents({L"Orphan"})); }).GetCode());
  EXPECT_EQ(L"ProgramFiles64Folder", package_->GetParentDirectory(L"INSTALLDIR"));
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { package_->GetParentDirectory(L"Missing"); }).GetCode());
}

TEST_F(SqlitePackageTest, TellsMergeModuleComponents) {
  EXPECT_TRUE(package_->IsModuleComponent("{C0000000-0000-0000-0000-000000000004}"));
  EXPECT_FALSE(package_->IsModuleComponent("{C0000000-0000-0000-0000-000000000001}"));
  // An unknown component is an error, so false can be relied on to mean a known component that is
  // not from a module.
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { package_->IsModuleComponent("{unknown}"); }).GetCode());
}

TEST_F(SqlitePackageTest, MediaCoverTheSequencesAfterThePreviousOne) {
  // The table's last sequences 5, 9 and 12 give the ranges: a medium starts one after the end of
  // the one before, and the first starts at 0. The order follows the sequences, not the cabinet
  // names.
  EXPECT_EQ((std::vector<std::wstring>{L"b.cab 0-5", L"#embedded.cab 6-9", L"a.cab 10-12"}),
            Cabinets(Drain(package_->GetMedia())));

  struct Case {
    std::uint64_t sequence;
    std::wstring cabinet;  // empty: no media holds it
  };
  // Values on both sides of a boundary: 5 still belongs to the first medium and 6 to the second.
  // 13 lies past the last range and must fail.
  const std::vector<Case> cases = {{0, L"b.cab"}, {5, L"b.cab"}, {6, L"#embedded.cab"}, {12, L"a.cab"}, {13, L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sequence);
    // The other fields are fillers; the medium is chosen by the sequence.
    Component component{"id", L"TARGETDIR", 1, c.sequence};
    if (c.cabinet.empty()) {
      EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { package_->GetMediaFor(component); }).GetCode());
    } else {
      EXPECT_EQ(c.cabinet, package_->GetMediaFor(component).cabinet);
    }
  }

  // Files of Main have the sequences 2 and 7: the first two media, by name.
  std::vector<Media> main = Drain(package_->GetMediaForFeature(L"Main"));
  // Sequence 2 falls into 0-5 and 7 into 6-9, so a.cab is left out. The order is by name here,
  // unlike GetMedia, and '#' sorts before letters. The two filter checks below rely on these
  // positions.
  EXPECT_EQ((std::vector<std::wstring>{L"#embedded.cab 6-9", L"b.cab 0-5"}), Cabinets(main));
  ExternalMediaFilter filter;
  EXPECT_FALSE(filter.Accept(main[0]));
  EXPECT_TRUE(filter.Accept(main[1]));
  EXPECT_TRUE(Drain(package_->GetMediaForFeature(L"Absent")).empty());

  // Each Value moves the media factory on: a second Value of a row fails.
  auto media = package_->GetMedia();
  EXPECT_EQ(L"b.cab", media->Value().cabinet);
  // After the first Value the next range would start at 6, but the row still ends at 5. Callers
  // must keep the first result if they need it again.
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { media->Value(); }).GetCode());
}

TEST_F(SqlitePackageTest, ReadsUpgradesAndRestrictedProducts) {
  std::vector<MajorUpgrade> upgrades = Drain(package_->GetMajorUpgrades());
  // ASSERT, because the checks below index both entries.
  ASSERT_EQ(2u, upgrades.size());
  EXPECT_EQ(L"{A0000000-0000-0000-0000-0000000000FF}", upgrades[0].upgradeCode);
  EXPECT_EQ(L"1033", upgrades[0].language);
  EXPECT_EQ(0x100u, upgrades[0].attributes);
  EXPECT_EQ("1.0.0.0", upgrades[0].versionMin.GetText());
  EXPECT_EQ("2.0.0.0", upgrades[0].versionMax.GetText());
  EXPECT_EQ(0x200u, upgrades[1].attributes);  // the low 32 bits
  // A minimum without a version compares equal to a default Version, so it does not limit the
  // range from below.
  EXPECT_EQ(0, upgrades[1].versionMin.Compare(Common::Version()));
  EXPECT_EQ(0, upgrades[1].versionMax.Compare(Common::Version::FromNumbers(3, 1, 0, 0)));

  std::vector<RestrictedProduct> restricted = Drain(package_->GetRestrictedProducts());
  ASSERT_EQ(1u, restricted.size());
  EXPECT_EQ(L"{D0000000-0000-0000-0000-0000000000FF}", restricted[0].upgradeCode);
  EXPECT_EQ("5.0.0.0", restricted[0].versionMax.GetText());
  EXPECT_EQ("4.0.0.0", restricted[0].versionMin.GetText());

  // The package is a temporary that is gone after this statement, so the iterator must keep alive
  // what it reads from. The file is b.db, next to a.db of the fixture.
  auto none = MakePackage(folder_, "b")->GetRestrictedProducts();
  EXPECT_FALSE(none->IsValid());
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { none->Value(); }).GetCode());
}

TEST_F(SqlitePackageTest, DamagedCopiesFailWithTheirCodes) {
  struct Case {
    const char* what;
    std::string damage;
    std::function<void(Package&)> call;
    std::uint32_t code;
  };
  // A repeated LastSequence of 5 would leave a medium with the empty range 6 to 5. The text 'two'
  // is stored as it is, because SQLite columns don't enforce types, and fails when read as a
  // number. The missing table fails as soon as the iterator is requested, so that case needs no
  // drain.
  const std::vector<Case> cases = {
      {"LastSequence repeated", "UPDATE Media SET LastSequence = 5 WHERE DiskId = 2",
       [](Package& p) { Drain(p.GetMedia()); }, kInternalErrorCode},
      {"Sequence stored as text", "UPDATE File SET Sequence = 'two' WHERE File = 'core'",
       [](Package& p) { Drain(p.GetMediaForFeature(L"Main")); }, SimpleDB::kColumnTypeMismatchCode},
      {"missing table", "DROP TABLE Upgrade", [](Package& p) { p.GetMajorUpgrades(); }, SimpleDB::kSqliteErrorCode},
      {"no wizard data", "DELETE FROM QuorbelInstallWizardData", [](Package& p) { p.GetWizardDataMd5(); },
       kInternalErrorCode},
      {"title is NULL", "UPDATE Feature SET Title = NULL", [](Package& p) { p.GetFeature(L"Main"); },
       SimpleDB::kSqliteErrorCode},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A new folder for each case, since they all name their file a.db. It is declared before the
    // package, so the package is destroyed first and the folder after it.
    MsiTest::TempFolder folder;
    auto damaged = MakePackage(folder, "a", {cases[i].damage});
    EXPECT_EQ(cases[i].code, ErrorOf([&] { cases[i].call(*damaged); }).GetCode());
  }
}

}  // namespace
