/*
 * Checks how a repository joins several packages: lookup by name, lookup by feature, and a walk
 * over the files of chosen features. Two SQLite packages, a and b, are made from fixture scripts,
 * and a test adds them in the order it needs, because the first package to declare a feature owns
 * it. The walk pushes files into a consumer, which turns them into short texts for comparison.
 */
#include "msi/package/package_repository.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "msi/package/sqlite_package.h"
#include "msi/simple_db/sqlite_queries_factory.h"
#include "msi/msi_test_support.h"

namespace {

using namespace EnterpriseInstaller;
using namespace EnterpriseInstaller::Msi;
using MsiTest::ErrorOf;

// Collects the files it is handed as "component id at root folder".
class CollectingConsumer : public Consumer<const Component&> {
 public:
  void Consume(const Component& component) override {
    // Characters 34 to 36 of a 38-character GUID in braces are its last three digits:
    // {C0000000-0000-0000-0000-000000000001} gives 001. An id shorter than 34 characters makes
    // substr throw. The folder name is narrowed character by character, which suits ASCII names.
    files.push_back(component.componentId.substr(34, 3) + "@" +
                    std::string(component.rootFolder.begin(), component.rootFolder.end()));
  }
  std::vector<std::string> files;
};

class PackageRepositoryTest : public ::testing::Test {
 protected:
  std::shared_ptr<Package> Make(const std::string& name) {
    // The table definitions must run before the script that fills them, and the file must be
    // complete before the factory gets its path.
    MsiTest::MakeSqliteFile(folder_.Path(name + ".db"), {MsiTest::ReadFixture("package_tables.sql"),
                                                         MsiTest::ReadFixture("package_" + name + ".sql")});
    auto factory = std::make_shared<SimpleDB::Sqlite::QueriesFactory>(folder_.WidePath(name + ".db"), true);
    return std::make_shared<SqlitePackage>(std::wstring(name.begin(), name.end()), factory);
  }
  std::vector<std::string> Files(const std::set<std::wstring>& features) {
    CollectingConsumer consumer;
    repository_.ForEachComponent(features, consumer);
    return consumer.files;
  }

  // Must come before a_ and b_, whose initializers create their files in it. It is also destroyed
  // after them.
  MsiTest::TempFolder folder_;
  std::shared_ptr<Package> a_ = Make("a");
  std::shared_ptr<Package> b_ = Make("b");
  PackageRepositoryImpl repository_;
};

TEST_F(PackageRepositoryTest, AnEmptyRepositoryHasNoPackages) {
  auto packages = repository_.GetPackages();
  EXPECT_FALSE(packages->IsValid());
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { packages->Value(); }).GetCode());
  EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { repository_.GetPackage(L"a"); }).GetCode());
  // Asking for the files of an unknown feature is no error, unlike asking for a package by name.
  EXPECT_TRUE(Files({L"Main"}).empty());
}

TEST_F(PackageRepositoryTest, FindsPackagesByNameAndByTheFeaturesTheyDeclareFirst) {
  repository_.AddPackage(L"b", b_);
  repository_.AddPackage(L"a", a_);
  std::vector<std::wstring> names;
  for (auto packages = repository_.GetPackages(); packages->IsValid(); packages->Next()) {
    names.push_back(packages->Value()->GetName());
  }
  // The walk goes by name and not by the order of adding, which was b, then a.
  EXPECT_EQ((std::vector<std::wstring>{L"a", L"b"}), names);
  EXPECT_EQ(a_, repository_.GetPackage(L"a"));

  struct Case {
    std::wstring feature;
    std::shared_ptr<Package> owner;  // null: nobody declares it
    std::wstring title;
  };
  const std::vector<Case> cases = {
      {L"Main", b_, L"Main of B"},  // declared by both; b was added first
      {L"Extra", b_, L"Extra of B"},
      {L"Docs", a_, L"Documentation"},
      {L"Absent", nullptr, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.feature));
    // A feature without an owner must fail in both lookups, not return null or an empty record.
    if (c.owner) {
      EXPECT_EQ(c.owner, repository_.GetPackageByFeature(c.feature));
      EXPECT_EQ(c.title, repository_.GetFeatureByName(c.feature).title);
    } else {
      EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { repository_.GetPackageByFeature(c.feature); }).GetCode());
      EXPECT_EQ(kInternalErrorCode, ErrorOf([&] { repository_.GetFeatureByName(c.feature); }).GetCode());
    }
  }
}

TEST_F(PackageRepositoryTest, ANameAddedAgainKeepsItsPackageAndTakesTheNewFeatures) {
  repository_.AddPackage(L"a", a_);
  repository_.AddPackage(L"a", b_);
  EXPECT_EQ(a_, repository_.GetPackage(L"a"));
  // The second call registered the features of b_ under the name a, which still leads to a_. So
  // Extra finds a_, and reading the feature fails because a_ does not declare it.
  EXPECT_EQ(a_, repository_.GetPackageByFeature(L"Extra"));
  Common::Error error = ErrorOf([&] { repository_.GetFeatureByName(L"Extra"); });
  EXPECT_EQ(kInternalErrorCode, error.GetCode());
  EXPECT_EQ(L"GetFeature for Extra is failed", error.GetText());
}

TEST_F(PackageRepositoryTest, HandsOverTheFilesOfFeaturesPackageByPackage) {
  repository_.AddPackage(L"a", a_);
  repository_.AddPackage(L"b", b_);
  struct Case {
    std::set<std::wstring> features;
    std::vector<std::string> files;
  };
  // Files of a come before those of b, and within a package they follow the file name. Docs and
  // Extra thus give 003 and 002 from a, then 00C from b. Main is declared by both packages and
  // collects files from both, although a lookup by feature returns one owner.
  const std::vector<Case> cases = {
      {{L"Absent"}, {}},
      {{L"Main"}, {"001@ProgramFiles64Folder", "002@TARGETDIR", "00B@CommonAppDataFolder"}},
      {{L"Extra", L"Docs"}, {"003@ProgramFiles64Folder", "002@TARGETDIR", "00C@TARGETDIR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.features));
    EXPECT_EQ(c.files, Files(c.features));
  }
  // The overload for a single feature name must give the same files as a set holding just that
  // name.
  CollectingConsumer one;
  repository_.ForEachComponent(L"Main", one);
  EXPECT_EQ(cases[1].files, one.files);

  // A failing package ends the walk; the consumer keeps what it received.
  CollectingConsumer partial;
  EXPECT_EQ(kInternalErrorCode,
            ErrorOf([&] { repository_.ForEachComponent(std::set<std::wstring>{L"Main", L"Loop"}, partial); }).GetCode());
  // Main alone would also give 002 from a and 00B from b. The broken folder chain of Loop stops
  // the walk after the first file, so neither arrives.
  EXPECT_EQ((std::vector<std::string>{"001@ProgramFiles64Folder"}), partial.files);
}

}  // namespace
