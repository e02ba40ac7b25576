// The packages of the set and their ".db" copies: the copy holds the rows of
// every table the installer's package model reads, with the storage it
// relies on; codes are pinned; the external cabinet holds its files.

#include <gtest/gtest.h>

#include <algorithm>

#include "samples/samples_support.h"
#include "samples/sqlite_rows.h"
#include "support/peer_fixture.h"

namespace SamplesTest {
namespace {

const std::vector<std::string> kTables = {"Property",   "Feature",          "FeatureComponents",
                                          "Component",  "File",             "Directory",
                                          "Media",      "Upgrade",          "ModuleComponents",
                                          "RestrictedProducts", "QuorbelInstallWizardData"};

struct PackageCodes {
  std::string package;
  std::string productCode;
  std::string upgradeCode;
  std::string packageCode;
};

const std::vector<PackageCodes> kPackages = {
    {"AgentCore.msi", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A01}", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A02}",
     "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4A03}"},
    {"AgentForWindows.msi", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B01}", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B02}",
     "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4B03}"},
    {"TrayMonitor.msi", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C01}", "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C02}",
     "{8A1F3C52-6B0D-4E7A-9C31-2F5D7B8E4C03}"},
};

std::string Property(const std::string& package, const std::string& name) {
  const auto rows = SqliteRows(File(package + ".db"), "SELECT Value FROM Property WHERE Property = ?", {name});
  return rows.size() == 1 ? rows[0][0] : "(missing)";
}

TEST(SamplePackages, DatabaseCopiesHoldThePackagesRows) {
  SAMPLES_REQUIRE("msiinfo");
  for (const PackageCodes& codes : kPackages) {
    for (const std::string& table : kTables) {
      SCOPED_TRACE(codes.package + " " + table);
      auto expected = ExportTable(codes.package, table);
      auto copied = SqliteRows(File(codes.package + ".db"), "SELECT * FROM \"" + table + "\"");
      std::sort(expected.begin(), expected.end());
      std::sort(copied.begin(), copied.end());
      EXPECT_EQ(copied, expected);
    }
  }
  // The tables are not empty where the model needs rows.
  EXPECT_EQ(SqliteRows(File("AgentCore.msi.db"), "SELECT Feature FROM Feature ORDER BY Feature"),
            (std::vector<std::vector<std::string>>{{"AgentCore"}, {"CommandLine"}}));
  EXPECT_EQ(SqliteRows(File("AgentCore.msi.db"), "SELECT count(*) FROM RestrictedProducts")[0][0], "1");
  EXPECT_EQ(SqliteRows(File("TrayMonitor.msi.db"), "SELECT name FROM QuorbelInstallWizardData")[0][0], "md5");
}

// The model reads File.Sequence as an integer, orders Media by LastSequence
// numerically and reads Upgrade by column position.
TEST(SamplePackages, CopiesKeepTheStorageTheModelRelies) {
  SAMPLES_REQUIRE();
  for (const PackageCodes& codes : kPackages) {
    SCOPED_TRACE(codes.package);
    const std::string db = File(codes.package + ".db");
    EXPECT_EQ(SqliteRows(db, "SELECT DISTINCT typeof(Sequence) FROM File"),
              (std::vector<std::vector<std::string>>{{"integer"}}));
    EXPECT_EQ(SqliteRows(db, "SELECT DISTINCT typeof(LastSequence) FROM Media"),
              (std::vector<std::vector<std::string>>{{"integer"}}));
    const auto columns = SqliteRows(db, "SELECT name FROM pragma_table_info('Upgrade') ORDER BY cid LIMIT 5");
    EXPECT_EQ(columns, (std::vector<std::vector<std::string>>{
                           {"UpgradeCode"}, {"VersionMin"}, {"VersionMax"}, {"Language"}, {"Attributes"}}));
    // Columns read as text hold values (a NULL would fail the read).
    EXPECT_EQ(SqliteRows(db, "SELECT count(*) FROM Feature WHERE Title IS NULL OR Display IS NULL")[0][0], "0");
  }
}

TEST(SamplePackages, ProductPackageAndUpgradeCodesArePinned) {
  SAMPLES_REQUIRE("msiinfo");
  for (const PackageCodes& codes : kPackages) {
    SCOPED_TRACE(codes.package);
    EXPECT_EQ(Property(codes.package, "ProductCode"), codes.productCode);
    EXPECT_EQ(Property(codes.package, "UpgradeCode"), codes.upgradeCode);
    const Output summary = RunTool({"msiinfo", "suminfo", codes.package});
    ASSERT_EQ(summary.status, 0) << summary.text;
    EXPECT_NE(summary.text.find("Revision number (UUID): " + codes.packageCode), std::string::npos) << summary.text;
  }
}

// AgentForWindows.msi names its external cabinet in the Media table; the
// cabinet holds the package's files under their File keys, in sequence
// order, with the sizes the File table gives. The others embed theirs.
TEST(SamplePackages, ExternalCabinetHoldsThePackagesFiles) {
  SAMPLES_REQUIRE("gcab");
  EXPECT_EQ(SqliteRows(File("AgentForWindows.msi.db"), "SELECT Cabinet FROM Media"),
            (std::vector<std::vector<std::string>>{{"AgentForWindows.cab"}}));
  for (const char* embedded : {"AgentCore.msi.db", "TrayMonitor.msi.db"}) {
    const auto cabinets = SqliteRows(File(embedded), "SELECT Cabinet FROM Media");
    ASSERT_EQ(cabinets.size(), 1u);
    EXPECT_EQ(cabinets[0][0].front(), '#') << embedded;
  }

  const auto files = SqliteRows(File("AgentForWindows.msi.db"), "SELECT File, FileSize FROM File ORDER BY Sequence");
  std::string listed;
  for (const auto& row : files) listed += row[0] + "\n";
  const Output list = RunTool({"gcab", "-t", "AgentForWindows.cab"});
  ASSERT_EQ(list.status, 0) << list.text;
  EXPECT_EQ(list.text, listed);

  NetTest::TempFolder scratch;
  const Output extract = RunTool({"gcab", "-x", "-C", scratch.Path(), File("AgentForWindows.cab")});
  ASSERT_EQ(extract.status, 0) << extract.text;
  for (const auto& row : files) {
    EXPECT_EQ(std::to_string(ReadBytes(scratch.Path() + "/" + row[0]).size()), row[1]) << row[0];
  }
}

}  // namespace
}  // namespace SamplesTest
