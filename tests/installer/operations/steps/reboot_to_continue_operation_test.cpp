// Saving the run, registering its continuation and restarting, on a fresh
// machine.

#include "installer/operations/steps/reboot_to_continue_operation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "core/registry/registry_functions.h"
#include "core/strings/command_line_tokenizer.h"
#include "files/paths/file_system_root.h"
#include "installer/domain/specification/units_xml.h"
#include "installer/framework/reboot/reboot.h"
#include "installer/operations/logic_test_support.h"
#include "installer/operations/operations_test_support.h"
#include "platform/files/drive_map.h"
#include "platform/files/path_system.h"
#include "platform/machine/reboot.h"
#include "support/fake_cmd_logic.h"
#include "support/file_text.h"
#include "support/machine_fixture.h"

namespace {

using OrvaInstaller::RebootToContinueOperation;

// The per-user RunOnce key. The operation's title is the value name under it, so the tests look
// the value up by kTitle.
constexpr wchar_t kRunOnceKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr wchar_t kTitle[] = L"Orva Agent Setup";
constexpr wchar_t kLogFolder[] = L"C:\\Installation Logs\\run 1";
constexpr wchar_t kConfigFile[] = L"C:\\Installation Logs\\run 1\\config.xml";
constexpr char kSecret[] = "tok-Rb7q-secret";
constexpr std::uint32_t kRestartFailed = 0x624E9E;

// A path that cannot be mapped is recorded as a failure but does not stop the test, so the caller
// still goes on with whatever is in host.
std::string HostPath(const std::wstring& windowsPath) {
  std::string host;
  EXPECT_TRUE(Platform::WindowsPathToHost(windowsPath, host));
  return host;
}

// The length returned by the call sets the size of the string, so the unused rest of the buffer
// does not get into it.
std::wstring ThisProgram() {
  wchar_t buffer[261] = {};
  return std::wstring(buffer, Platform::GetModuleFileNameW(nullptr, buffer, 261));
}

// The value, or nothing when it is not there.
std::optional<std::wstring> RunOnceValue() {
  std::wstring value;
  // Any error of the read counts as an absent value; the tests do not tell a missing key from a
  // missing value.
  if (Common::RegistryReadValue(Platform::HKEY_CURRENT_USER, kRunOnceKey, kTitle, value).IsSet()) return std::nullopt;
  return value;
}

// Reads the configuration back through the installer's own reader, so the tests compare parsed
// properties instead of XML text. A file that cannot be opened throws the error kept by the root,
// which fails the calling test.
EnterpriseInstaller::SpecificationPtr ReadSaved() {
  std::unique_ptr<rio_dir> root = CreateFileSystemRoot();
  std::unique_ptr<si_file> file(root->OpenI(kConfigFile, false));
  if (!file) throw root->TakeLastError();
  return EnterpriseInstaller::ReadSpecification(*file);
}

// Gives each test a specification with two hidden values and an empty set of given options. Both
// are shared with the operation through pointers, so a test can still change them after SetUp.
class RebootToContinueTest : public OperationsTest::LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    // The folder has to exist before the operation runs: with a missing folder it fails, as a test
    // below shows.
    std::filesystem::create_directories(HostPath(kLogFolder));
    specification_ = OperationsTest::MakeSpecification({
        {{"id", L"product"}, {"settings.language", L"ru"}, {"settings.targetDir", L"C:\\Orva"}},
        {{"id", L"registration"},
         {"settings.login", L"admin@example.test"},
         {"settings.regToken", Common::Utf8ToWString(kSecret)}},
        {{"id", L"agentCore"}, {"settings.serviceUser.password", L"Svc-Pa55"}, {"selection.state", L"1"}},
    });
    // The hidden attribute marks the two values that must be left out of the saved file; the
    // login, which has no such attribute, is saved as it is.
    specification_->Get(L"registration")->SetPropertyAttributes("settings.regToken", {L"hidden"});
    specification_->Get(L"agentCore")->SetPropertyAttributes("settings.serviceUser.password", {L"hidden"});
    logic_ = std::make_shared<TestSupport::FakeInstallerLogic>(specification_);
    options_ = std::make_shared<TestSupport::FakeCmdLogic>();
  }

  RebootToContinueOperation MakeOperation(const std::wstring& folder = kLogFolder) {
    return RebootToContinueOperation(logic_, options_, folder, kTitle);
  }

  TestMachine machine_;
  EnterpriseInstaller::SpecificationPtr specification_;
  std::shared_ptr<TestSupport::FakeInstallerLogic> logic_;
  std::shared_ptr<TestSupport::FakeCmdLogic> options_;
};

TEST_F(RebootToContinueTest, SavesTheRunRegistersItsContinuationAndRestarts) {
  options_->given["report-file"] = L"C:\\My Reports\\report.txt";
  auto operation = MakeOperation();
  EXPECT_EQ(operation.GetName(), "RebootToContinueOperation");
  OperationsTest::ExecuteOperation(operation);

  // Paths are quoted and the language is not. The language comes from the product unit and the
  // report file from the given options.
  const std::wstring arguments =
      L"--continue --configuration-file=\"C:\\Installation Logs\\run 1\\config.xml\" --language=ru "
      L"--report-file=\"C:\\My Reports\\report.txt\"";
  EXPECT_EQ(RunOnceValue(), L"\"" + ThisProgram() + L"\" " + arguments);

  const auto requests = Platform::GetRebootRequests();
  // One request is expected, for a restart and without force.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].reboot);
  EXPECT_FALSE(requests[0].force);

  // The whole specification, hidden values empty, readable by its owner only.
  const auto saved = ReadSaved();
  EXPECT_EQ(saved->Get(L"product")->GetProperty("settings.targetDir"), L"C:\\Orva");
  EXPECT_EQ(saved->Get(L"registration")->GetProperty("settings.login"), L"admin@example.test");
  EXPECT_EQ(saved->Get(L"registration")->GetProperty("settings.regToken"), L"");
  EXPECT_EQ(saved->Get(L"agentCore")->GetProperty("settings.serviceUser.password"), L"");
  EXPECT_EQ(saved->Get(L"agentCore")->GetProperty("selection.state"), L"1");
  struct stat info {};
  // The mask keeps the permission bits; 0600 lets the owner read and write and gives nobody else
  // access.
  ASSERT_EQ(::stat(HostPath(kConfigFile).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  const std::string path = "C:\\Installation Logs\\run 1\\config.xml";
  EXPECT_EQ(LogLines(), (std::vector<std::string>{"Save the configuration in file '" + path + "'.",
                                                   "Schedule start of the installer after the reboot.",
                                                   "options: '" + Common::WideToUtf8String(arguments) + "'.",
                                                   "Reboot the system."}));
  // The raw text is searched as well, because the property checks above would not notice a secret
  // written somewhere else in the file.
  const std::string file = TestSupport::ReadFile(HostPath(kConfigFile));
  EXPECT_EQ(file.find(kSecret), std::string::npos);
  EXPECT_EQ(file.find("Svc-Pa55"), std::string::npos);
}

// Checks the built text and then splits it again, so quoting that looks right but parses
// differently is caught too.
TEST_F(RebootToContinueTest, TheArgumentsSplitBackIntoTheOptionsAsGiven) {
  const struct {
    const char* name;
    std::wstring language;
    std::optional<std::wstring> report;
    std::wstring expected;
  } cases[] = {
      {"nothing else", L"", std::nullopt, L"--continue --configuration-file=\"C:\\L\\config.xml\""},
      {"language only", L"de", std::nullopt, L"--continue --configuration-file=\"C:\\L\\config.xml\" --language=de"},
      {"report only", L"", L"r.txt", L"--continue --configuration-file=\"C:\\L\\config.xml\" --report-file=\"r.txt\""},
      {"report folder with a trailing backslash", L"", L"C:\\R\\",
       L"--continue --configuration-file=\"C:\\L\\config.xml\" --report-file=\"C:\\R\\\\\""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    specification_->Get(L"product")->SetProperty("settings.language", test.language);
    // The options live for all cases, so a report file from an earlier case would otherwise turn
    // up in a later one.
    options_->given.clear();
    if (test.report) options_->given["report-file"] = *test.report;
    auto operation = MakeOperation();
    const std::wstring arguments = operation.BuildContinueArguments(L"C:\\L\\config.xml");
    EXPECT_EQ(arguments, test.expected);
    // The expected pieces have no quotes: splitting removes them and leaves one string for each
    // option, in the order they were built.
    std::vector<std::wstring> expected{L"--continue", L"--configuration-file=C:\\L\\config.xml"};
    if (!test.language.empty()) expected.push_back(L"--language=" + test.language);
    if (test.report) expected.push_back(L"--report-file=" + *test.report);
    EXPECT_EQ(Common::SplitCommandLine(arguments), expected);
  }
}

TEST_F(RebootToContinueTest, ASecondRunReplacesTheSavedFile) {
  // The old content is 100000 bytes, meant to be longer than the new file. If the file were
  // overwritten without being cut, a tail of x characters would remain.
  TestSupport::WriteFile(HostPath(kConfigFile), std::string(100000, 'x'));
  auto operation = MakeOperation();
  OperationsTest::ExecuteOperation(operation);
  EXPECT_EQ(TestSupport::ReadFile(HostPath(kConfigFile)).find("xxxx"), std::string::npos);
  EXPECT_EQ(ReadSaved()->Get(L"product")->GetProperty("settings.language"), L"ru");
}

// Saving comes first, so its failure leaves neither a RunOnce value nor a restart request behind.
TEST_F(RebootToContinueTest, AMissingLogFolderFailsBeforeAnythingIsRegistered) {
  auto operation = MakeOperation(L"C:\\No Such Folder\\logs");
  EXPECT_NE(OperationsTest::ExecuteForCode(operation), 0u);
  EXPECT_FALSE(RunOnceValue());
  EXPECT_TRUE(Platform::GetRebootRequests().empty());
}

// The standard user of this machine may not shut a server down.
TEST_F(RebootToContinueTest, ARefusedRestartLeavesTheFileAndTheRunOnceValue) {
  TestMachine standardUser("not-admin");
  // Made again because SetUp created the folder while the first machine was in place.
  std::filesystem::create_directories(HostPath(kLogFolder));
  auto operation = MakeOperation();
  // The restart is the last step, and its failure does not undo the earlier ones: the saved file
  // and the registered value are both still there.
  EXPECT_EQ(OperationsTest::ExecuteForCode(operation), kRestartFailed);
  EXPECT_TRUE(RunOnceValue());
  EXPECT_EQ(ReadSaved()->Get(L"product")->GetProperty("settings.language"), L"ru");
}

// A null logic is refused by the constructor, before there is an operation to execute.
TEST(RebootToContinueOperationMaking, NeedsTheLogicAndTheOptions) {
  EXPECT_EQ(TestSupport::CodeOf([] {
              RebootToContinueOperation(nullptr, std::make_shared<TestSupport::FakeCmdLogic>(), L"C:\\", kTitle);
            }),
            0x624E20u);
}

}  // namespace
