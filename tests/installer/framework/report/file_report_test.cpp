/*
 * Drives the file report on a fixture machine and compares the whole text of the file it leaves.
 * The report lives in an inner block in these tests, because the result line is complete only when
 * the report is destroyed; the file is read after that. The stage set last picks the tag of the
 * progress lines and has a say in the result word, while the last error or cancellation reported
 * decides the code.
 */
#include "installer/framework/report/file_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace {

using OrvaInstaller::FileReport;

constexpr std::uint32_t kShow = 1;

Common::Error MakeError(std::uint32_t code, const wchar_t* text) {
  return Common::Error(COMMON_ERROR_LOCATION, code, text);
}

class FileReportTest : public ::testing::Test {
 protected:
  // The drive's folder appears with the machine's first use of it.
  void SetUp() override { std::filesystem::create_directories(machine_.Root() + "/drive_c"); }

  std::string Written() { return TestSupport::ReadFile(hostPath_); }

  // Declared before hostPath_, whose initializer calls machine_.Root(); members are initialized in
  // the order of declaration.
  TestMachine machine_;
  const std::wstring path_ = L"C:\\report.txt";
  // The same file as path_: the report opens the Windows path, and the test reads or fills the
  // file through the host's path.
  const std::string hostPath_ = machine_.Root() + "/drive_c/report.txt";
};

TEST_F(FileReportTest, ARunWithoutFailureEndsWithSuccess) {
  { FileReport report(path_); }
  EXPECT_EQ(Written(), "[Result] Success [Code] 0 [Description] \r\n");
}

TEST_F(FileReportTest, ProgressLinesFollowTheStageAndSkipRepeats) {
  {
    FileReport report(path_);
    report.SetStage(1, L"Downloading", 0);
    report.SetProgress(40, L"AgentCore.msi");
    // The percentage is still 40, so this call writes nothing.
    report.SetProgress(40, L"AgentCore.msi");
    report.SetProgress(41, L"AgentCore.msi");
    // Setting a stage forgets the last percentage even if the stage is the same, so the 41 that
    // follows is written a second time.
    report.SetStage(1, L"Downloading", 0);
    report.SetProgress(41, L"AgentCore.msi");
    // With kShow the change of stage writes a line of its own with an empty progress value; the
    // earlier calls with 0 wrote none.
    report.SetStage(3, L"Installing", kShow);
    report.SetProgress(100, L"");
    // Adds no line here: the expected text goes from the last progress line straight to one result
    // line.
    report.OnCompleted();
  }
  EXPECT_EQ(Written(),
            "[Download] [Progress] 40\r\n"
            "[Download] [Progress] 41\r\n"
            "[Download] [Progress] 41\r\n"
            "[Install] [Progress] \r\n"
            "[Install] [Progress] 100\r\n"
            "[Result] Success [Code] 0 [Description] \r\n");
}

TEST_F(FileReportTest, EveryStageHasItsTag) {
  {
    FileReport report(path_);
    // Stages 3 and 4 share the tag "Install", so the five stages give four different tags.
    for (std::uint32_t stage = 0; stage <= 4; ++stage) report.SetStage(stage, L"", kShow);
  }
  EXPECT_EQ(Written(),
            "[Initialize] [Progress] \r\n"
            "[Download] [Progress] \r\n"
            "[InstallPrerequisites] [Progress] \r\n"
            "[Install] [Progress] \r\n"
            "[Install] [Progress] \r\n"
            "[Result] Success [Code] 0 [Description] \r\n");
}

TEST_F(FileReportTest, TheLastReportedOutcomeIsTheResultLine) {
  struct Case {
    std::uint32_t stage;
    std::function<void(FileReport&)> report;
    // Without the line end, which the comparison adds. The code is in decimal: 0x627536 reads
    // 6452534.
    std::string line;
  };
  const Case cases[] = {
      {3, [](FileReport& r) { r.OnError(MakeError(0x627536, L"Failed to install the x.msi.")); },
       "[Result] Failed [Code] 6452534 [Description] Failed to install the x.msi."},
      {3, [](FileReport& r) { r.OnError(Common::Error()); }, "[Result] Failed [Code] 0 [Description] "},
      {3, [](FileReport& r) { r.OnError(MakeError(0x62753D, L"Reboot required")); },
       "[Result] Reboot [Code] 6452541 [Description] Reboot required"},
      {2, [](FileReport& r) { r.OnError(MakeError(0x62753D, L"Reboot required")); },
       "[Result] RebootPrerequisites [Code] 6452541 [Description] Reboot required"},
      {3, [](FileReport& r) { r.OnError(MakeError(0x627539, L"Canceled")); },
       "[Result] Canceled [Code] 6452537 [Description] Canceled"},
      // The console run reports a file transfer ended by the user as a cancellation.
      {1, [](FileReport& r) { r.OnCancelled(); }, "[Result] Canceled [Code] 6452537 [Description] "},
      {3,
       [](FileReport& r) {
         r.OnError(MakeError(0x627536, L"first"));
         // The cancellation replaces the code of the earlier error, 0x627536, with 6452537 but
         // leaves its description, "first", in place.
         r.OnCancelled();
       },
       "[Result] Canceled [Code] 6452537 [Description] first"},
      {3, [](FileReport& r) { r.OnError(MakeError(0x627536, L"two\r\nlines")); },
       "[Result] Failed [Code] 6452534 [Description] two  lines"},
  };
  for (const Case& c : cases) {
    // A report adds to the file it finds, so each case has to start from an empty one.
    TestSupport::WriteFile(hostPath_, "");
    {
      FileReport report(path_);
      report.SetStage(c.stage, L"", 0);
      c.report(report);
    }
    EXPECT_EQ(Written(), c.line + "\r\n");
  }
}

TEST_F(FileReportTest, AnExistingFileKeepsItsContent) {
  // Looks like the end of an earlier run; the new report must write after it and not over it.
  TestSupport::WriteFile(hostPath_, "[Result] Reboot [Code] 6452541 [Description] Reboot required\r\n");
  {
    FileReport report(path_);
    report.SetStage(3, L"", 0);
    report.SetProgress(5, L"");
  }
  EXPECT_EQ(Written(),
            "[Result] Reboot [Code] 6452541 [Description] Reboot required\r\n"
            "[Install] [Progress] 5\r\n"
            "[Result] Success [Code] 0 [Description] \r\n");
}

TEST_F(FileReportTest, AFileThatCannotBeOpenedIsAnError) {
  const std::wstring path = L"C:\\no such folder\\report.txt";
  try {
    FileReport report(path);
    // Reached only if the constructor did not throw; the folder in the path was never created.
    FAIL() << "opened";
  } catch (const Common::Error& error) {
    EXPECT_EQ(error.GetCode(), 0x62756Du);
    EXPECT_EQ(error.GetText(), L"Failed to open file '" + path + L"' to report the progress and results.");
  }
}

}  // namespace
