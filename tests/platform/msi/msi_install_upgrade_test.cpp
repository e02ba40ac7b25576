/*
 * Installs version 1 of a test package and then a version 2 with its own product code, and checks
 * which products, cached packages and files remain. Queries edit version 2's tables beforehand, so
 * the outcome turns on whether RemoveExistingProducts runs. Where both products stay, a second
 * test removes them in turn and follows the shared files until the install folder is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/msi/msi_install.h"

// A newer version replaces the older product it finds only where its
// sequence runs RemoveExistingProducts; otherwise both stay, each whole.
namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

// A set makes the comparison independent of the order in which the codes are listed.
std::set<std::wstring> ProductSet() {
  std::vector<std::wstring> codes = Products();
  return {codes.begin(), codes.end()};
}

// Version 2 without data.bin, so that file is version 1's alone.
constexpr char kWithoutDataFile[] = "DELETE FROM File WHERE File = 'DataFile'";
constexpr char kWithoutRemoval[] = "DELETE FROM InstallExecuteSequence WHERE Action = 'RemoveExistingProducts'";

class MsiInstallUpgradeTest : public ::testing::Test {
 protected:
  void SetUp() override { ORVA_REQUIRE_PEER(PackageV1().problem); }

  // The table-driven test makes a further machine for each case inside its loop.
  TestMachine machine_;
};

TEST_F(MsiInstallUpgradeTest, TheOlderProductGoesOnlyWhenRemoveExistingProductsRuns) {
  struct Case {
    const char* name;
    std::vector<std::string> queries;  // on version 2, beside kWithoutDataFile
    bool replaces;
  };
  const std::vector<Case> cases = {
      {"scheduled after InstallValidate", {}, true},
      {"scheduled after InstallFinalize",
       {"UPDATE InstallExecuteSequence SET Sequence = 6601 WHERE Action = 'RemoveExistingProducts'"}, true},
      {"no InstallExecuteSequence: the engine's own sequence", {"DROP TABLE InstallExecuteSequence"}, true},
      {"not scheduled", {kWithoutRemoval}, false},
      {"its condition false",
       {"UPDATE InstallExecuteSequence SET Condition = 'NOT WIX_UPGRADE_DETECTED' WHERE Action = "
        "'RemoveExistingProducts'"},
       false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& test = cases[i];
    SCOPED_TRACE(test.name);
    std::vector<std::string> queries = test.queries;
    queries.push_back(kWithoutDataFile);
    // The index gives each case a package of its own, upgrade-0 for the first.
    std::string v2 = PackagePath("upgrade-" + std::to_string(i), {kProductV2, "2.0.0", queries});
    ASSERT_FALSE(v2.empty());
    // A fresh machine, so no case finds the products of the one before.
    TestMachine machine;
    ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
    ASSERT_EQ(MsiInstallProduct(Wide(v2), L""), Win32::ERROR_SUCCESS);

    std::set<std::wstring> products = {kProductV2};
    // With both kept the set holds two codes, and two cached packages are expected below;
    // otherwise one.
    if (!test.replaces) products.insert(kProductV1);
    EXPECT_EQ(ProductSet(), products);
    EXPECT_EQ(CachedPackages(), products.size());
    // Version 2's content is expected in every case. When the removal comes after InstallFinalize,
    // the new files are already in place and must survive it.
    EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0"));
    EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("2.0.0"));
    if (test.replaces) {
      EXPECT_FALSE(fs::exists(Host(kInstallDir + L"data.bin")));
    } else {
      EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), DataBytes("1.0.0"));
    }
  }
}

// Both stay listing the files they share: removing either leaves the other whole.
TEST_F(MsiInstallUpgradeTest, AProductKeptBesideItsSuccessorKeepsTheFilesTheyShare) {
  std::string v2 = PackagePath("upgrade-kept", {kProductV2, "2.0.0", {kWithoutRemoval, kWithoutDataFile}});
  ASSERT_FALSE(v2.empty());
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  ASSERT_EQ(MsiInstallProduct(Wide(v2), L""), Win32::ERROR_SUCCESS);

  // Removing the successor does not bring version 1's content back: the shared files stay at
  // 2.0.0.
  ASSERT_EQ(MsiInstallProduct(Wide(v2), L"REMOVE=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_EQ(ProductSet(), std::set<std::wstring>{kProductV1});
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), CoreBytes("2.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("2.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), DataBytes("1.0.0"));

  // Now no product lists the files, so they go together with their folder and the last cached
  // package.
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"REMOVE=ALL"), Win32::ERROR_SUCCESS);
  EXPECT_TRUE(Products().empty());
  EXPECT_FALSE(fs::exists(Host(kInstallDir)));
  EXPECT_EQ(CachedPackages(), 0u);
}

}  // namespace
