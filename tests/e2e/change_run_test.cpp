// Second runs on a machine that already holds the agent: the upgrading set
// replaces the products, a component option removes one feature, and an
// older set is refused with the downgrade text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/program_run.h"
#include "e2e/sample_install.h"
#include "support/build_paths.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;
using E2E::SampleInstallArguments;

// Holds the AllowAlienInstallationFiles switch, which the tests write as text before the run that
// should see it.
constexpr wchar_t kDebugKey[] = L"SOFTWARE\\Quorbel\\Installer\\Debug";

std::string NextSet() { return TestSupport::SamplesDir() + "/files-next/"; }

// The installs of one test share run_, so a later run finds the products, settings and log that
// the earlier one left.
class ChangeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    ASSERT_TRUE(run_.TrustSamplesCa());
  }

  // One run of the set with its own report; its exit code, and a
  // description of the run when that is not the expected one.
  ::testing::AssertionResult Install(const std::string& files, const std::string& report, int expected = 0,
                                     std::vector<std::string> extra = {}) {
    // The extra options go after the standard ones. The report name is resolved inside the run's
    // folder, as Report does, so both have to be given the same name.
    std::vector<std::string> arguments = SampleInstallArguments(files, run_.Path(report));
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const auto result = run_.Start(arguments);
    if (result.exitCode == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << run_.Describe(result) << "\n" << run_.Log();
  }
  std::string Report(const std::string& report) const { return TestSupport::ReadFile(run_.Path(report)); }

  ProgramRun run_;
};

// The upgrading set is newer than this installer, which takes it when the
// debug switch allows installation files of another version.
TEST_F(ChangeRun, TheUpgradingSetReplacesTheProducts) {
  ASSERT_TRUE(Install(TestSupport::SamplesFile(""), "first.txt"));
  ASSERT_TRUE(run_.SetMachineText(kDebugKey, L"AllowAlienInstallationFiles", L"1"));
  // The log grows from run to run. Its length at this point marks where the second run begins, so
  // the text searched below cannot come from the first.
  const std::size_t before = run_.Log().size();
  ASSERT_TRUE(Install(NextSet(), "second.txt"));

  const std::string products = run_.Products();
  EXPECT_EQ(products.find("{8A1F3C52-6B0D-4E7A-9C31"), std::string::npos) << products;
  std::string codes;
  for (const char* name : {"Orva Agent Core", "Orva Agent for Windows", "Orva Tray Monitor"}) {
    const std::size_t at = products.find(std::string("  ") + name + "  ");
    ASSERT_NE(at, std::string::npos) << name << "\n" << products;
    // A product code in braces is 38 characters long and stands directly before the two spaces and
    // the name, so it starts 38 characters before the match.
    codes += products.substr(at - 38, 38);
  }
  // The codes were taken from this same listing, so the comparison checks the rest of the listing
  // and not the values of the codes.
  EXPECT_EQ(E2E::ProductBlocks(products), E2E::SampleProducts(ORVA_SAMPLES_NEXT_VERSION, codes));
  const std::string log = run_.Log().substr(before);
  EXPECT_NE(log.find("installation mode: 'Updating'."), std::string::npos) << log;
  EXPECT_EQ(E2E::LastLine(Report("second.txt")), E2E::kSuccessLine);
  EXPECT_FALSE(TestSupport::ReadFile(
                   run_.HostPath(L"C:\\Program Files\\Quorbel\\AgentForWindows\\Sql\\agent_sql.cfg"))
                   .empty());
}

TEST_F(ChangeRun, RemovingAComponentRemovesItsFeatureAndItsFiles) {
  ASSERT_TRUE(Install(TestSupport::SamplesFile(""), "first.txt"));
  const std::string sqlConfig = run_.HostPath(L"C:\\Program Files\\Quorbel\\AgentForWindows\\Sql\\agent_sql.cfg");
  // The file has to exist before the second run, or its absence afterwards would prove nothing.
  ASSERT_FALSE(TestSupport::ReadFile(sqlConfig).empty());
  ASSERT_TRUE(Install(TestSupport::SamplesFile(""), "second.txt", 0, {"--remove-components=agentForSql"}));

  EXPECT_EQ(E2E::ProductBlocks(run_.Products()), E2E::SampleProducts(ORVA_VERSION, E2E::kSampleProductCodes, "AgentForSql"));
  EXPECT_FALSE(TestSupport::PathExists(sqlConfig));
  // The configuration one folder above must survive, which shows that the removal is confined to
  // the component named.
  EXPECT_FALSE(TestSupport::ReadFile(run_.HostPath(L"C:\\Program Files\\Quorbel\\AgentForWindows\\agent_windows.cfg"))
                   .empty());
  // The component option reaches Windows Installer as its REMOVE property, here with the value
  // AgentForSql.
  EXPECT_NE(run_.Log().find("name: 'REMOVE', value: 'AgentForSql'."), std::string::npos);
  EXPECT_EQ(E2E::LastLine(Report("second.txt")), E2E::kSuccessLine);
}

TEST_F(ChangeRun, AMachineWithNewerProductsRefusesTheOlderSet) {
  ASSERT_TRUE(run_.SetMachineText(kDebugKey, L"AllowAlienInstallationFiles", L"1"));
  ASSERT_TRUE(Install(NextSet(), "first.txt"));
  const std::string installed = run_.Products();
  // The switch was needed to install the newer set. With it back at 0, the older set is judged
  // under the ordinary rules.
  ASSERT_TRUE(run_.SetMachineText(kDebugKey, L"AllowAlienInstallationFiles", L"0"));

  // A process can return just the low byte of its code: 0x62755B leaves 0x5B, or 91. The report
  // keeps the whole number, 6452571 in decimal.
  EXPECT_TRUE(Install(TestSupport::SamplesFile(""), "second.txt", 0x62755B & 0xFF));
  EXPECT_NE(run_.Log().find("The issue: (1) Newer versions of some products or components are detected. Remove them "
                            "manually if you want to install older versions."),
            std::string::npos)
      << run_.Log();
  EXPECT_NE(Report("second.txt").find("[Result] Failed [Code] 6452571 "), std::string::npos) << Report("second.txt");
  // The listing is compared whole, so a refused run may neither remove nor alter a product.
  EXPECT_EQ(run_.Products(), installed);
}

}  // namespace
