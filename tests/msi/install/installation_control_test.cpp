/*
 * Runs InstallationControlImpl with callbacks that record what it reports. One group of tests
 * installs small packages and compares the return code, the product state, the stages and
 * positions shown, and the messages passed on, for successful, cancelled and failed runs. The
 * other group installs nothing and looks at which user interface handler is current after controls
 * come and go. That handler is shared by the whole process, so each control has to put back what
 * it replaced, and every test ends by clearing it.
 */
#include "msi/install/installation_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/threading/event.h"
#include "msi/custom_action_packets.h"
#include "msi/install/external_ui.h"
#include "msi/installation_fakes.h"
#include "support/machine_fixture.h"
#include "platform/msi/msi_install.h"
#include "support/msi_install_test_support.h"

namespace EnterpriseInstaller::Msi {
namespace {

namespace Win32 = Platform::Win32;
using MsiTest::FakeCancel;
using MsiTest::FakeMessages;
using MsiTest::RecordingSink;

constexpr std::uint32_t kCancelledCode = 0x624E25;
constexpr std::uint32_t kFatalCode = 0x627539;

// One informational message per marker after InstallFiles, and one that is
// not for the installer.
std::vector<std::wstring> ScriptedTexts() {
  return {
      MsiTest::ErrorMessage(MsiTest::kErrorMarker, Common::Error(COMMON_ERROR_LOCATION, kCancelledCode, L"common")),
      MsiTest::kMessageMarker + L"Please close the app",
      MsiTest::kFilesInUseMarker + L"app.exe",
      MsiTest::kRequireServicesMarker + L"Spooler",
      MsiTest::ErrorMessage(MsiTest::kFatalErrorMarker, Common::Error(COMMON_ERROR_LOCATION, kFatalCode, L"fatal")),
      MsiTest::InteractionMessage({"Title", "Body", "8", "ignored"}),
      L"Copying new files",
  };
}

// In the order of the scripted texts. The seventh text has no marker and so no line here, and the
// fourth item of the interaction is dropped.
const std::vector<std::string> kScriptedCalls = {
    "OnCommonError 0x624e25",      "OnError Please close the app 0x0", "OnFilesInUse app.exe",
    "OnRequireServices Spooler",   "OnFatalError 0x627539",            "NeedInteraction Title Body 8",
};

std::string ScriptedPackage() {
  std::vector<std::string> queries = {
      "CREATE TABLE OrvaScriptedMessage (Sequence SHORT NOT NULL, Action CHAR(72), Type LONG, Text LONGCHAR "
      "PRIMARY KEY Sequence)"};
  int sequence = 1;
  for (const std::wstring& text : ScriptedTexts()) {
    // 67108864 is 0x04000000, the class of informational messages. The text goes between single
    // quotes as it is, so a scripted text must not contain one.
    queries.push_back("INSERT INTO OrvaScriptedMessage (Sequence, Action, Type, Text) VALUES (" +
                      std::to_string(sequence++) + ", 'InstallFiles', 67108864, '" + EngineTest::Narrow(text) + "')");
  }
  return EngineTest::PackagePath("markers", {EngineTest::kProductV1, "1.0.0", queries});
}

// The external UI callback that is current, left in place.
Platform::INSTALLUI_HANDLER CurrentCallback() {
  // Reading means replacing: both calls return the old value and leave null behind. Setting the
  // handler again afterwards restores what the two reads removed; if there was none, null is
  // simply set once more.
  Platform::INSTALLUI_HANDLER current = Platform::MsiSetExternalUI(nullptr, 0, nullptr);
  qmsi::InstallHandler* handler = qmsi::SetInstallHandler(nullptr);
  qmsi::SetInstallHandler(handler);
  return current;
}

// A control with recording callbacks.
struct PreparedRun {
  RecordingSink sink;
  std::shared_ptr<FakeMessages> messages = std::make_shared<FakeMessages>();
  std::shared_ptr<FakeCancel> cancel = std::make_shared<FakeCancel>();
  Common::Event cancelEvent{true, false};
  // Declared last and therefore destroyed first, while the sink and the event, which Prepare
  // received by reference and by address, still exist. Moving it up would break that order.
  std::unique_ptr<InstallationControlImpl> control = std::make_unique<InstallationControlImpl>();

  // Prepare alone already reports one stage to the sink and makes the control's handler the
  // current one, as the tests without an installation rely on.
  PreparedRun() { control->Prepare(sink, messages, cancel, &cancelEvent); }
};

class InstallationControlTest : public ::testing::Test {
 protected:
  // Logging and the handler both belong to the process and would reach into the next test. In the
  // run tests the log is in the folder of machine_, which is destroyed only after this, so the log
  // is switched off first.
  void TearDown() override {
    Platform::MsiEnableLog(0, nullptr, 0);
    qmsi::SetInstallHandler(nullptr);
  }
};

class InstallationControlRunTest : public InstallationControlTest {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(EngineTest::PackageV1().problem);
    machine_ = std::make_unique<TestMachine>();
  }

  bool Installed() const { return Platform::MsiQueryProductState(EngineTest::kProductV1) == Win32::INSTALLSTATE_DEFAULT; }

  std::unique_ptr<TestMachine> machine_;
};

TEST_F(InstallationControlRunTest, InstallsWithTheLogAndReportsProgress) {
  PreparedRun run;
  const std::string log = machine_->Folder() + "/install.log";
  EXPECT_EQ(run.control->EnableLog(EngineTest::Wide(log)), 0u);
  EXPECT_EQ(run.control->Install(EngineTest::Wide(EngineTest::V1()), L"ADDLOCAL=ALL"), 0u);
  EXPECT_TRUE(Installed());
  // A single stage means that no rollback was shown. The final position is only required to be
  // above 90, not to be an exact value.
  EXPECT_EQ(run.sink.stages, std::vector<std::uint32_t>{ProgressCallback::kStageInstalling});
  ASSERT_FALSE(run.sink.positions.empty());
  EXPECT_GT(run.sink.positions.back(), 90u);
  EXPECT_GT(std::filesystem::file_size(log), 0u);
  EXPECT_TRUE(run.messages->calls.empty());
  // The cancel button is enabled and finally hidden.
  ASSERT_FALSE(run.cancel->calls.empty());
  EXPECT_FALSE(run.cancel->calls.back());
}

// The event is set before Install starts, so nothing has to be timed. The result is the code for a
// user exit, not for a failure.
TEST_F(InstallationControlRunTest, ACancelEventSetBeforehandCancelsAtTheFirstActionStart) {
  PreparedRun run;
  run.cancelEvent.Set();
  EXPECT_EQ(run.control->Install(EngineTest::Wide(EngineTest::V1()), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_USEREXIT);
  EXPECT_FALSE(Installed());
  EXPECT_TRUE(run.messages->calls.empty());
}

TEST_F(InstallationControlRunTest, ACancelDuringTheRunRollsBack) {
  PreparedRun run;
  // Cancel once the first master reset has moved the display.
  std::size_t positionsAtCancel = 0;
  run.sink.onProgress = [&](std::uint32_t position) {
    // Acts once: the count stored below is no longer 0 after the first cancel, so later positions
    // are ignored. Waiting for 25 makes sure the installation is under way and there is something
    // to roll back.
    if (position < 25 || positionsAtCancel != 0) return;
    run.cancelEvent.Set();
    positionsAtCancel = run.sink.positions.size();
  };
  EXPECT_EQ(run.control->Install(EngineTest::Wide(EngineTest::V1()), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_USEREXIT);
  EXPECT_FALSE(Installed());
  // Fails if the display never got to 25, since the checks that follow would then say nothing
  // about a cancel.
  ASSERT_NE(positionsAtCancel, 0u);
  // The rollback is shown and runs the display back to 0.
  EXPECT_EQ(run.sink.stages, (std::vector<std::uint32_t>{ProgressCallback::kStageInstalling,
                                                         ProgressCallback::kStageRollingBack}));
  // More positions must follow the cancel, which shows that the last one, 0, comes from the
  // rollback.
  ASSERT_GT(run.sink.positions.size(), positionsAtCancel);
  EXPECT_EQ(run.sink.positions.back(), 0u);
}

TEST_F(InstallationControlRunTest, AFailedRunShowsTheRollback) {
  // The type 33554482 is 0x02000032: the warning class 0x02000000, buttons 0x2 for abort, retry
  // and ignore, and icon 0x30. The low part comes back as the 0x32 in the recorded call.
  const std::string package = EngineTest::PackagePath(
      "warning", {EngineTest::kProductV1,
                  "1.0.0",
                  {"CREATE TABLE OrvaScriptedMessage (Sequence SHORT NOT NULL, Action CHAR(72), Type LONG, Text "
                   "LONGCHAR PRIMARY KEY Sequence)",
                   // A warning with abort, retry and ignore buttons after InstallFiles.
                   "INSERT INTO OrvaScriptedMessage (Sequence, Action, Type, Text) VALUES (1, 'InstallFiles', "
                   "33554482, 'Disk trouble')"}});
  ASSERT_FALSE(package.empty());
  PreparedRun run;
  // Abort ends the run as a failure, where a cancel ends it as a user exit. Both show the rollback
  // stage and bring the display back to 0.
  run.messages->dialogResult = Win32::IDABORT;
  EXPECT_EQ(run.control->Install(EngineTest::Wide(package), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_FAILURE);
  EXPECT_FALSE(Installed());
  EXPECT_EQ(run.messages->calls, std::vector<std::string>{"OnWarning Disk trouble 0x32"});
  EXPECT_EQ(run.sink.stages, (std::vector<std::uint32_t>{ProgressCallback::kStageInstalling,
                                                         ProgressCallback::kStageRollingBack}));
  ASSERT_FALSE(run.sink.positions.empty());
  EXPECT_EQ(run.sink.positions.back(), 0u);
}

TEST_F(InstallationControlRunTest, CustomActionMarkersReachTheMessagesCallback) {
  const std::string package = ScriptedPackage();
  ASSERT_FALSE(package.empty());
  PreparedRun run;
  // The run succeeds although one of the messages carries a fatal error: receiving it does not by
  // itself stop the installation.
  EXPECT_EQ(run.control->Install(EngineTest::Wide(package), L"ADDLOCAL=ALL"), 0u);
  EXPECT_EQ(run.messages->calls, kScriptedCalls);
  EXPECT_TRUE(Installed());
}

TEST_F(InstallationControlRunTest, ACancelAnswerToACustomActionQuestionCancelsTheRun) {
  const std::string package = ScriptedPackage();
  ASSERT_FALSE(package.empty());
  // The callbacks for common and fatal errors are left out; the loop covers the four whose answer
  // can cancel the run.
  for (const char* cancelAt : {"OnError", "OnFilesInUse", "OnRequireServices", "NeedInteraction"}) {
    SCOPED_TRACE(cancelAt);
    // A new machine for each pass, so that no pass starts with what the one before it left.
    TestMachine machine;
    PreparedRun run;
    run.messages->decide = [&](const std::string& call) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test:
      // "OnError" fits "OnError Please close the app 0x0".
      return call.rfind(cancelAt, 0) == 0 ? MessageAnswer::Cancel : MessageAnswer::None;
    };
    EXPECT_EQ(run.control->Install(EngineTest::Wide(package), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_USEREXIT);
    EXPECT_EQ(Platform::MsiQueryProductState(EngineTest::kProductV1), Win32::INSTALLSTATE_UNKNOWN);
    // The cancelled question must be the last recorded call, so no later scripted message gets
    // through.
    EXPECT_EQ(run.messages->calls.back().rfind(cancelAt, 0), 0u);
  }
}

// The second control takes over the handler and gives it back to the first when it is destroyed.
// The installation afterwards has to report to the first sink, and destroying the first control
// leaves no callback at all.
TEST_F(InstallationControlRunTest, AfterTheSecondControlGoesTheFirstHandlesTheRunAgain) {
  PreparedRun first;
  {
    PreparedRun second;
    EXPECT_EQ(second.sink.stages.size(), 1u);
  }
  EXPECT_EQ(first.control->Install(EngineTest::Wide(EngineTest::V1()), L"ADDLOCAL=ALL"), 0u);
  EXPECT_FALSE(first.sink.positions.empty());
  first.control.reset();
  EXPECT_EQ(CurrentCallback(), nullptr);
}

TEST_F(InstallationControlTest, DestroyedControlsLeaveNoHandlerBehindWhenNoneWasThere) {
  {
    PreparedRun run;
    EXPECT_EQ(CurrentCallback(), &qmsi::ExternalUIHandler);
  }
  EXPECT_EQ(CurrentCallback(), nullptr);
}

TEST_F(InstallationControlTest, ControlsPutBackOnlyHandlersThatStillExist) {
  // The first goes before the second: its handler must not come back.
  auto first = std::make_unique<PreparedRun>();
  // The second control finds the first one's handler in place when it is prepared. That handler is
  // gone by the time the second is destroyed, so putting it back unchecked would leave a dangling
  // pointer. Plain locals would be destroyed in reverse order and could not show this, hence the
  // unique_ptr.
  auto second = std::make_unique<PreparedRun>();
  first.reset();
  second.reset();
  EXPECT_EQ(CurrentCallback(), nullptr);
}

TEST_F(InstallationControlTest, AHandlerFromOutsideIsPutBack) {
  // Needed only for its address, to stand for a handler that no control created. The operations
  // exist so that the class can be instantiated.
  class Foreign : public qmsi::InstallHandler {
    qmsi::Result OnFatalExit(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnError(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnWarning(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnOutOfDiskSpace(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnFilesInUse(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnUser(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnInfo(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnActionStart(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnInitialize(qmsi::MessageBoxStyle) override { return {}; }
    qmsi::Result OnTerminate(qmsi::MessageBoxStyle) override { return {}; }
    qmsi::Result OnShowDialog(qmsi::MessageBoxStyle) override { return {}; }
    qmsi::Result OnResolveSource(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnActionData(qmsi::MessageBoxStyle, const wchar_t*) override { return {}; }
    qmsi::Result OnLanguage(int, int) override { return {}; }
    qmsi::Result OnCaption(const wchar_t*) override { return {}; }
    qmsi::Result OnCancelButton(bool) override { return {}; }
    qmsi::Result OnProgressReset(int, bool, bool) override { return {}; }
    qmsi::Result OnProgressReport(int) override { return {}; }
    qmsi::Result OnActionInfo(int) override { return {}; }
    qmsi::Result OnActionTick() override { return {}; }
  } foreign;
  // The null result confirms that no handler was left over from before.
  EXPECT_EQ(qmsi::SetInstallHandler(&foreign), nullptr);
  {
    PreparedRun run;
    EXPECT_EQ(run.sink.stages.size(), 1u);
  }
  // Returns the handler that is current and clears it in the same call, which also has to happen
  // before the local object goes out of scope.
  EXPECT_EQ(qmsi::SetInstallHandler(nullptr), &foreign);
}

}  // namespace
}  // namespace EnterpriseInstaller::Msi
