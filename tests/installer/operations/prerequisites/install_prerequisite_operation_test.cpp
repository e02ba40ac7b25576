#include "installer/operations/prerequisites/install_prerequisite_operation.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "core/strings/base64.h"
#include "installer/domain/files/installation_files_errors.h"
#include "installer/domain/trust/file_trust.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation_errors.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/checks/fake_installer_logic.h"
#include "installer/operations/operations_test_support.h"
#include "installer/framework/system/vc_runtime.h"
#include "platform/cert_store.h"
#include "platform/drive_map.h"
#include "support/machine_fixture.h"
#include "support/peers.h"
#include "support/sample_set.h"
#include "support/scoped_environment.h"
#include "support/signing_fixture.h"

namespace OperationsTest {
namespace {

namespace fs = std::filesystem;
using OrvaInstaller::InstallPrerequisiteOperation;

constexpr wchar_t kTitle[] = L"Orva Runtime Components";
constexpr wchar_t kSampleCommandLine[] = L"OrvaRuntimeSetup.exe /quiet /norestart /log {LogFile}";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A fresh machine that trusts the samples' CA, with the sample prerequisite
// in a cache folder and a log folder whose path holds a space.
class InstallPrerequisiteTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    const std::string pem = ReadText(std::string(ORVA_SAMPLES_DIR) + "/ca/ca.pem");
    const std::size_t begin = pem.find('\n', pem.find("-----BEGIN")) + 1;
    std::string body = pem.substr(begin, pem.find("-----END") - begin);
    std::erase(body, '\n');
    std::vector<std::uint8_t> der;
    ASSERT_TRUE(Common::DecodeBase64(body, der));
    ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", der, std::nullopt));
    EnterpriseInstaller::ResetTrustSkipDecisionForTesting();
    cacheHost_ = machine_.Folder() + "/cache";
    logHost_ = machine_.Folder() + "/log dir";
    fs::create_directories(cacheHost_);
    fs::create_directories(logHost_);
    fs::copy_file(TestSupport::SamplesFile("OrvaRuntimeSetup.exe"), cacheHost_ + "/OrvaRuntimeSetup.exe");
    ready_ = true;
  }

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

  std::uint32_t RunForCode(InstallPrerequisiteOperation& operation) {
    try {
      operation.Execute(handler_);
    } catch (const Common::Error& error) {
      return error.GetCode();
    }
    return 0;
  }

  TestMachine machine_;
  TestSupport::ScopedEnvironment root_{"ORVA_MACHINE_ROOT", machine_.Root()};
  RecordingProgress progress_;
  EnterpriseInstaller::OperationHandlerImpl handler_{nullptr, nullptr, nullptr};
  std::string cacheHost_;
  std::string logHost_;
  bool ready_ = false;
};

TEST_F(InstallPrerequisiteTest, RunsTheSignedSamplePrerequisiteWhichRegistersTheRuntime) {
  if (!ready_) return;
  ASSERT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
  auto operation = Make(kSampleCommandLine, ExeHandler());
  operation->Execute(handler_);

  EXPECT_EQ(ReadText(logHost_ + "/OrvaRuntimeSetup.exe.log").rfind("Orva Runtime Components", 0), 0u);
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
  if (!ready_) return;
  for (const auto& handler : {ExeHandler(), std::shared_ptr<OrvaInstaller::InstallationResultHandler>()}) {
    auto operation = Make(L"OrvaRuntimeSetup.exe /quiet /exit 1", handler);
    try {
      operation->Execute(handler_);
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
  if (!ready_) return;
  {
    std::fstream file(cacheHost_ + "/OrvaRuntimeSetup.exe", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(200);
    file.put('\x5A');
  }
  auto operation = Make(kSampleCommandLine, ExeHandler());
  EXPECT_EQ(RunForCode(*operation) >> 16, EnterpriseInstaller::kFilesTrustFailed >> 16);
  EXPECT_FALSE(fs::exists(logHost_ + "/OrvaRuntimeSetup.exe.log"));
  EXPECT_FALSE(OrvaInstaller::IsVcRedist2017Installed());
}

TEST_F(InstallPrerequisiteTest, ABatchFileRunsOnlyWhenTrustVerificationIsSkipped) {
  if (!ready_) return;
  std::ofstream(cacheHost_ + "/install.bat") << "echo ran > marker\n";
  auto checked = Make(L"install.bat /q", ExeHandler());
  EXPECT_EQ(RunForCode(*checked), EnterpriseInstaller::kFilesTrustFailed);
  EXPECT_FALSE(fs::exists(cacheHost_ + "/marker"));

  auto skipped = Make(L"install.bat /q", ExeHandler(), L"1");
  EXPECT_EQ(RunForCode(*skipped), 0u);
  EXPECT_TRUE(fs::exists(cacheHost_ + "/marker"));
  const std::string cache = Common::WideToUtf8String(Platform::HostPathToWindows(cacheHost_));
  EXPECT_TRUE(HasLine(LogLines(), "file trust verification is skipped for '" + cache + "\\install.bat'."));
}

TEST_F(InstallPrerequisiteTest, ACancelBeforeTheStartEndsTheRunAsCanceled) {
  if (!ready_) return;
  auto operation = Make(kSampleCommandLine, ExeHandler());
  operation->Cancel();
  EXPECT_EQ(RunForCode(*operation), EnterpriseInstaller::kBatchCancelledCode);
  const auto lines = LogLines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("result: '", 0) == 0; }));
}

TEST_F(InstallPrerequisiteTest, AnnouncesItsStageWithTheTitle) {
  if (!ready_) return;
  Make(kSampleCommandLine, ExeHandler())->Execute(handler_);
  EXPECT_EQ(progress_.stages,
            (std::vector<RecordingProgress::Stage>{{2, L"Installing the Orva Runtime Components", 1}}));
}

// The child says through one FIFO that it runs and then blocks reading
// another, so the cancel comes while it runs; the run must end it.
TEST_F(InstallPrerequisiteTest, ACancelWhileTheChildRunsEndsItAndTheRunAsCanceled) {
  if (!ready_) return;
  const std::string started = cacheHost_ + "/started.fifo";
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((cacheHost_ + "/hold.fifo").c_str(), 0600), 0);
  std::ofstream(cacheHost_ + "/block.bat") << "echo started > started.fifo\nexec cat hold.fifo\n";
  const int startedFd = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(startedFd, 0);
  auto operation = Make(L"block.bat", ExeHandler(), L"1");
  auto run = std::async(std::launch::async, [&] { return RunForCode(*operation); });
  pollfd wait{startedFd, POLLIN, 0};
  const bool running = ::poll(&wait, 1, 60000) == 1;
  operation->Cancel();
  ::close(startedFd);
  EXPECT_TRUE(running) << "the child never ran";
  EXPECT_EQ(run.get(), EnterpriseInstaller::kBatchCancelledCode);
  EXPECT_TRUE(HasLine(LogLines(), "result: '1'."));  // a terminated child exits with 1
}

// A trusted signature is not enough: the prerequisite must be the maker's.
TEST_F(InstallPrerequisiteTest, AProgramOfAnotherSignerIsNotRun) {
  if (!ready_) return;
  ORVA_REQUIRE_PEER(SignTest::Fixtures::Problem());
  const SignTest::Fixtures* fixtures = SignTest::Fixtures::Get();
  ASSERT_TRUE(Platform::CertAddToMachineStore("ROOT", fixtures->CaDer(), std::nullopt));
  fs::copy_file(fixtures->Path(SignTest::Format::Elf, SignTest::Variant::Valid), cacheHost_ + "/Other.exe");
  auto operation = Make(L"Other.exe /quiet", ExeHandler());
  EXPECT_EQ(RunForCode(*operation), EnterpriseInstaller::kFilesCertificateInvalid);
  EXPECT_FALSE(HasLine(LogLines(), "result: '0'."));
}

}  // namespace
}  // namespace OperationsTest
