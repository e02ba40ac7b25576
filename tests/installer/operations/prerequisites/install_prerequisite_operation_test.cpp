/*
 * Runs the operation that starts a prerequisite's program from the cache folder, and checks its
 * trust verification, its handling of exit codes and its cancellation. Make() ties a command line
 * to the fixture's cache and log folders; a test then executes the operation and looks at what the
 * child process left behind: a log file, a marker or the registered runtime. These traces matter
 * as much as the error code, since they show whether the program ran at all. Real processes are
 * started, so the scripts and pipes a child needs must exist before the operation runs.
 */
#include "installer/operations/prerequisites/install_prerequisite_operation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "installer/domain/files/installation_files_errors.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/system/vc_runtime.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/signed_samples_test_support.h"
#include "platform/files/drive_map.h"
#include "support/file_text.h"
#include "support/scoped_environment.h"
#include "support/signing_fixture.h"

namespace OperationsTest {
namespace {

namespace fs = std::filesystem;
using OrvaInstaller::InstallPrerequisiteOperation;

constexpr wchar_t kTitle[] = L"Orva Runtime Components";
// {LogFile} is replaced by a quoted path in the log folder, made of the program's file name plus
// ".log"; the quotes hold the path together across its space.
constexpr wchar_t kSampleCommandLine[] = L"OrvaRuntimeSetup.exe /quiet /norestart /log {LogFile}";

// Compares whole lines, so "result: '1'." does not match "result: '10'.".
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The sample prerequisite in a cache folder and a log folder whose path
// holds a space.
class InstallPrerequisiteTest : public SignedSamplesTest {
 protected:
  void SetUp() override {
    SignedSamplesTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    cacheHost_ = machine_.Folder() + "/cache";
    logHost_ = machine_.Folder() + "/log dir";
    fs::create_directories(cacheHost_);
    fs::create_directories(logHost_);
    fs::copy_file(TestSupport::SamplesFile("OrvaRuntimeSetup.exe"), cacheHost_ + "/OrvaRuntimeSetup.exe");
  }

  // Each call gives a separate operation, but all of them share the cache folder, the log folder
  // and progress_. The handler may be null, as one of the tests uses it.
  std::shared_ptr<InstallPrerequisiteOperation> Make(const std::wstring& commandLine,
                                                     std::shared_ptr<OrvaInstaller::InstallationResultHandler> handler,
                                                     const wchar_t* skipTrust = L"0") {
    auto specification = MakeSpecification({{{"id", L"installationFiles"},
                                             {"settings.cacheDirectory", Platform::HostPathToWindows(cacheHost_)},
                                             {"settings.skipFileTrustVerification", skipTrust}}});
    return std::make_shared<InstallPrerequisiteOperation>(std::make_shared<FakeInstallerLogic>(specification), kTitle,
                                                          commandLine, progress_, std::move(handler),
                                                          Platform::HostPathToWindows(logHost_));
  }

  static std::shared_ptr<OrvaInstaller::InstallationResultHandler> ExeHandler() {
    return OrvaInstaller::CreateInstallationResultHandler(
        OrvaInstaller::CreateInstallationResultHandlers([] { return true; }), L"EXE_PREREQUISITES_INSTALL");
  }

  // machine_ comes from a base class, so it is already built when this initializer asks for its
  // root.
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Root()};
  EnterpriseInstaller::OperationHandlerImpl handler_{nullptr, nullptr, nullptr};
  std::string cacheHost_;
  std::string logHost_;
};

TEST_F(InstallPrerequisiteTest, RunsTheSignedSamplePrerequisiteWhichRegistersTheRuntime) {
  // Checked first so that the same question answered with true after the run can be put down to
  // this run.
  ASSERT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
  auto operation = Make(kSampleCommandLine, ExeHandler());
  ExecuteOperation(*operation);

  // rfind() with position 0 can match at the very start alone, so this tests for a prefix.
  EXPECT_EQ(TestSupport::ReadFile(logHost_ + "/OrvaRuntimeSetup.exe.log").rfind("Orva Runtime Components", 0), 0u);
  EXPECT_TRUE(OrvaInstaller::IsVcRedist2017Installed());
  const std::string cache = Common::WideToUtf8String(Platform::HostPathToWindows(cacheHost_));
  const std::string log = Common::WideToUtf8String(Platform::HostPathToWindows(logHost_));
  const auto lines = LogLines();
  EXPECT_TRUE(HasLine(lines, "Title: Orva Runtime Components."));
  EXPECT_TRUE(HasLine(lines, "command line: '" + cache + "\\OrvaRuntimeSetup.exe /quiet /norestart /log \"" + log +
                                 "\\OrvaRuntimeSetup.exe.log\"'."));
  EXPECT_TRUE(HasLine(lines, "result: '0'."));
}

TEST_F(InstallPrerequisiteTest, AFailingExitCodeFailsWithOrWithoutAHandler) {
  // The error code and text must be the same with the handler and with none.
  for (const auto& handler : {ExeHandler(), std::shared_ptr<OrvaInstaller::InstallationResultHandler>()}) {
    auto operation = Make(L"OrvaRuntimeSetup.exe /quiet /exit 1", handler);
    try {
      ExecuteOperation(*operation);
      // Reached when nothing was thrown; it records a failure without throwing, so the loop still
      // goes on to the other handler.
      ADD_FAILURE() << "no error";
    } catch (const Common::Error& error) {
      EXPECT_EQ(error.GetCode(), OrvaInstaller::kExeInstallationFailedCode);
      EXPECT_EQ(error.GetText(), L"Failed to install the Orva Runtime Components. Result code is '1'.");
    }
  }
  EXPECT_TRUE(HasLine(LogLines(), "result: '1'."));
  EXPECT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
}

TEST_F(InstallPrerequisiteTest, ATamperedPrerequisiteIsNotRun) {
  {
    // The inner block closes the stream, so the changed byte is on disk before the operation reads
    // the file. One byte at offset 200 is overwritten and the size stays as it was.
    std::fstream file(cacheHost_ + "/OrvaRuntimeSetup.exe", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(200);
    file.put('\x5A');
  }
  auto operation = Make(kSampleCommandLine, ExeHandler());
  EXPECT_EQ(ExecuteForCode(*operation) >> 16, EnterpriseInstaller::kFilesTrustFailed >> 16);
  // The program writes this log when it runs with this command line, so its absence shows that the
  // child was not started.
  EXPECT_FALSE(fs::exists(logHost_ + "/OrvaRuntimeSetup.exe.log"));
  EXPECT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
}

TEST_F(InstallPrerequisiteTest, ABatchFileRunsOnlyWhenTrustVerificationIsSkipped) {
  // The temporary stream is closed at the end of the statement, so the script is complete when it
  // runs. It writes to a relative path, and finding the marker in the cache folder shows that the
  // child works there.
  std::ofstream(cacheHost_ + "/install.bat") << "echo ran > marker\n";
  auto checked = Make(L"install.bat /q", ExeHandler());
  EXPECT_EQ(ExecuteForCode(*checked), EnterpriseInstaller::kFilesTrustFailed);
  EXPECT_FALSE(fs::exists(cacheHost_ + "/marker"));

  auto skipped = Make(L"install.bat /q", ExeHandler(), L"1");
  EXPECT_EQ(ExecuteForCode(*skipped), 0u);
  EXPECT_TRUE(fs::exists(cacheHost_ + "/marker"));
  const std::string cache = Common::WideToUtf8String(Platform::HostPathToWindows(cacheHost_));
  EXPECT_TRUE(HasLine(LogLines(), "file trust verification is skipped for '" + cache + "\\install.bat'."));
}

TEST_F(InstallPrerequisiteTest, ACancelBeforeTheStartEndsTheRunAsCanceled) {
  auto operation = Make(kSampleCommandLine, ExeHandler());
  // A cancel is remembered even if it comes before Execute().
  operation->Cancel();
  EXPECT_EQ(ExecuteForCode(*operation), EnterpriseInstaller::kBatchCancelledCode);
  const auto lines = LogLines();
  // A result line is still logged for the cancelled run; its value is left open here.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("result: '", 0) == 0; }));
}

TEST_F(InstallPrerequisiteTest, AnnouncesItsStageWithTheTitle) {
  Make(kSampleCommandLine, ExeHandler())->Execute(handler_);
  EXPECT_EQ(progress_.stages,
            (std::vector<RecordingProgress::Stage>{{2, L"Installing the Orva Runtime Components", 1}}));
}

// The child says through one FIFO that it runs and then blocks reading
// another, so the cancel comes while it runs; the run must end it.
TEST_F(InstallPrerequisiteTest, ACancelWhileTheChildRunsEndsItAndTheRunAsCanceled) {
  const std::string started = cacheHost_ + "/started.fifo";
  // Both pipes must exist before the script starts, or its redirection would create a plain file
  // and cat would fail at once.
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((cacheHost_ + "/hold.fifo").c_str(), 0600), 0);
  // Nobody opens hold.fifo for writing, so cat blocks as it opens it. exec puts cat in the place
  // of the shell, so ending that process leaves no reader behind.
  std::ofstream(cacheHost_ + "/block.bat") << "echo started > started.fifo\nexec cat hold.fifo\n";
  // O_NONBLOCK lets this open return before there is a writer, and having a reader lets the
  // child's echo go through. O_CLOEXEC keeps the descriptor out of the child.
  const int startedFd = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(startedFd, 0);
  auto operation = Make(L"block.bat", ExeHandler(), L"1");
  auto run = std::async(std::launch::async, [&] { return ExecuteForCode(*operation); });
  pollfd wait{startedFd, POLLIN, 0};
  // Waits up to 60 seconds for the child. The answer is only stored, so that the run is cancelled
  // even if the child never came up; leaving the test here would block in the future's destructor.
  const bool running = ::poll(&wait, 1, 60000) == 1;
  operation->Cancel();
  ::close(startedFd);
  EXPECT_TRUE(running) << "the child never ran";
  EXPECT_EQ(run.get(), EnterpriseInstaller::kBatchCancelledCode);
  EXPECT_TRUE(HasLine(LogLines(), "result: '1'."));  // a terminated child exits with 1
}

// A trusted signature is not enough: the prerequisite must be the maker's.
TEST_F(InstallPrerequisiteTest, AProgramOfAnotherSignerIsNotRun) {
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures* fixtures = SignTest::Fixtures::Get();
  // With the fixture's own authority among the trusted roots, the signature itself can be
  // verified, and what is left to refuse is the signer. The code expected below therefore differs
  // from the one for a failed trust check.
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", fixtures->CaDer(), std::nullopt));
  fs::copy_file(fixtures->Path(SignTest::Format::Elf, SignTest::Variant::Valid), cacheHost_ + "/Other.exe");
  auto operation = Make(L"Other.exe /quiet", ExeHandler());
  EXPECT_EQ(ExecuteForCode(*operation), EnterpriseInstaller::kFilesCertificateInvalid);
  EXPECT_FALSE(HasLine(LogLines(), "result: '0'."));
}

}  // namespace
}  // namespace OperationsTest
