/*
 * Installs, removes and cancels small fixture packages on a test machine and checks what the
 * caller sees: the messages, the effect of its answers, the service state, the return codes and
 * the log. Most tests put a Recorder in place before the run; it keeps each message in order, and
 * its answer callback, called from inside the run, steers it. What the run left behind is then
 * read back from the test machine's files and product state. Refusals are tested with the
 * installer lock held by a forked process and by the run itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "support/machine_fixture.h"
#include "support/msi_install_test_support.h"
#include "platform/files/drive_map.h"
#include "platform/linux/msi/engine/lock.h"
#include "platform/linux/msi/engine/work_folder.h"
#include "platform/msi/msi_install.h"
#include "platform/services/service_manager.h"

namespace {

using namespace Platform;
using namespace EngineTest;
namespace fs = std::filesystem;

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// What the Windows Installer service reports now: its state and whether it
// accepts the stop control.
std::pair<std::uint32_t, bool> InstallerServiceStatus() {
  SC_HANDLE manager = OpenSCManager(nullptr, nullptr, Win32::SERVICE_ALL_ACCESS);
  SC_HANDLE service = manager != nullptr ? OpenService(manager, L"msiserver", Win32::SERVICE_ALL_ACCESS) : nullptr;
  SERVICE_STATUS status;
  // The && chain stops at the first step that failed, so status is filled, and later read, only
  // when queried is true.
  const bool queried = service != nullptr && QueryServiceStatus(service, status);
  if (service != nullptr) CloseServiceHandle(service);
  if (manager != nullptr) CloseServiceHandle(manager);
  // Matches neither kInstallerServiceIdle nor kInstallerServiceBusy, since no service state has
  // the value 0: a failed query fails the comparison instead of passing for a stopped service.
  if (!queried) return {0, false};
  return {status.dwCurrentState, (status.dwControlsAccepted & Win32::SERVICE_ACCEPT_STOP) != 0};
}
const std::pair<std::uint32_t, bool> kInstallerServiceIdle{Win32::SERVICE_STOPPED, false};
// Differs from idle only in its state. The false matters here: a running service that accepted the
// stop control would compare unequal.
const std::pair<std::uint32_t, bool> kInstallerServiceBusy{Win32::SERVICE_RUNNING, false};

// The action name of an action-start text "Action 12:34:56: Name. Description".
std::wstring ActionName(const std::wstring& text) {
  // The colons inside the time are followed by digits, so the first ": " is the one after it. In
  // "Action 12:34:56: InstallFiles. Copying new files" start is 15 and the dot is at 29, so 29 -
  // 15 - 2 = 12 characters from 17 on give "InstallFiles". Without a ": " or a dot the result is
  // empty.
  std::size_t start = text.find(L": ");
  std::size_t end = text.find(L'.', start);
  return start == std::wstring::npos || end == std::wstring::npos ? std::wstring()
                                                                  : text.substr(start + 2, end - start - 2);
}

// Builds the V1 product with an extra table whose rows each name the action they follow, a message
// type and a text. The third row names an action that is not in the sequence, so its text must not
// turn up. Callers check the returned path for empty before they install from it.
std::string Scripted() {
  return PackagePath(
      "scripted",
      {kProductV1,
       "1.0.0",
       {"CREATE TABLE OrvaScriptedMessage (Sequence SHORT NOT NULL, Action CHAR(72), Type LONG, Text LONGCHAR "
        "PRIMARY KEY Sequence)",
        // INFO after InstallFiles, then a warning with OK/Cancel buttons after InstallFinalize's predecessor.
        "INSERT INTO OrvaScriptedMessage (Sequence, Action, Type, Text) VALUES (1, 'InstallFiles', 67108864, "
        "'{046DFE71-CFD3-42ae-8747-FC244DDF8B50} hello from a custom action')",
        "INSERT INTO OrvaScriptedMessage (Sequence, Action, Type, Text) VALUES (2, 'PublishProduct', 33554481, "
        "'Continue?')",
        "INSERT INTO OrvaScriptedMessage (Sequence, Action, Type, Text) VALUES (3, 'NotAnAction', 67108864, "
        "'never sent')"}});
}

// GoogleTest builds a new fixture object for each test, so each one starts on its own machine_.
// The log setting is not part of that object and has to be reset separately.
class MsiInstallMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVA_REQUIRE_PEER(PackageV1().problem);
  }
  // Runs also after an ASSERT has left the test body, so a log that one test switched on does not
  // go on into the next.
  void TearDown() override { MsiEnableLog(0, nullptr, 0); }

  // Nothing of the product is left on the machine.
  void ExpectNothingInstalled() {
    // Checks the product state, the installed files, the cached packages and the work folders. A
    // rollback has to clear all four, so a run that only unregistered the product would still fail
    // here.
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
    EXPECT_FALSE(fs::exists(Host(kInstallDir)));
    std::error_code error;
    // A missing folder is as good as an empty one. The exists test has to come first, because this
    // is_empty overload throws on a missing path.
    EXPECT_TRUE(!fs::exists(Host(L"C:\\Windows\\Installer"), error) || fs::is_empty(Host(L"C:\\Windows\\Installer")));
    // For a missing folder is_empty returns false and sets error, which the right operand then
    // accepts. This relies on || evaluating its left side first.
    EXPECT_TRUE(fs::is_empty(machine_.Root() + "/installer-work", error) || error);
  }

  TestMachine machine_;
};

// Replays the recorded messages after the run: first the fixed opening ones, then the action
// order, then a simulated progress bar that must end each stretch exactly at its announced total.
TEST_F(MsiInstallMessagesTest, MessagesComeInInstallerOrderWithCompleteProgress) {
  Recorder recorder;
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  const std::vector<Message>& messages = recorder.messages;
  // Keeps the fixed indexes below within the vector.
  ASSERT_GT(messages.size(), 10u);
  EXPECT_EQ(messages[0].Kind(), Win32::INSTALLMESSAGE_INITIALIZE);
  EXPECT_EQ(messages[1].text, L"1: 0 2: 1033 3: 1252 ");
  EXPECT_EQ(messages[2].text, L"1: 1 2: Engine Fixture ");
  // Field 1 with the value 2 addresses the Cancel button: 1 in field 2 shows it, 0 hides it. The
  // trailing space is part of the text.
  EXPECT_EQ(messages[3].text, L"1: 2 2: 1 ");
  EXPECT_EQ(messages.back().Kind(), Win32::INSTALLMESSAGE_TERMINATE);

  // Action starts follow InstallExecuteSequence.
  std::vector<std::wstring> actions;
  for (const std::wstring& text : recorder.TextsOf(Win32::INSTALLMESSAGE_ACTIONSTART))
    actions.push_back(ActionName(text));
  // Compared as a whole, so a missing, extra or reordered action fails, not just a wrong name.
  const std::vector<std::wstring> expected = {L"INSTALL",           L"FindRelatedProducts",
                                              L"LaunchConditions",  L"ValidateProductID",
                                              L"CostInitialize",    L"FileCost",
                                              L"CostFinalize",      L"MigrateFeatureStates",
                                              L"InstallValidate",   L"RemoveExistingProducts",
                                              L"InstallInitialize", L"ProcessComponents",
                                              L"UnpublishFeatures", L"RemoveFiles",
                                              L"InstallFiles",      L"RegisterUser",
                                              L"RegisterProduct",   L"PublishFeatures",
                                              L"PublishProduct",    L"InstallFinalize"};
  EXPECT_EQ(actions, expected);
  // 14 is the index of InstallFiles in expected; an action added ahead of it moves this number
  // too.
  EXPECT_TRUE(Contains(recorder.TextsOf(Win32::INSTALLMESSAGE_ACTIONSTART)[14], L"InstallFiles. Copying new files"));

  std::vector<std::wstring> data = recorder.TextsOf(Win32::INSTALLMESSAGE_ACTIONDATA);
  ASSERT_EQ(data.size(), 3u);
  EXPECT_EQ(data[0], L"File: core.txt, Directory: C:\\Program Files\\Engine Fixture\\, Size: 11");
  EXPECT_EQ(data[2], L"File: tool.txt, Directory: C:\\Program Files\\Engine Fixture\\tools\\, Size: 11");

  // Every master reset's total is reached, counting announced ticks per action data.
  long long total = -1;
  long long done = 0;
  long long perData = 0;
  int resets = 0;
  // ProgressFields is indexed by field number, and field 1 selects the meaning. For example, a
  // reset with total 3000 followed by an announced 1000 ticks per action data needs three action
  // data messages, or explicit increments making up the difference, before the next reset.
  for (const Message& message : messages) {
    // A rate announced during one action does not carry over to the next, so the action data of an
    // action that announces none adds nothing.
    if (message.Kind() == Win32::INSTALLMESSAGE_ACTIONSTART) perData = 0;
    if (message.Kind() == Win32::INSTALLMESSAGE_ACTIONDATA) done += perData;
    if (message.Kind() != Win32::INSTALLMESSAGE_PROGRESS) continue;
    std::vector<long long> fields = ProgressFields(message.text);
    if (fields[1] == 0) {
      // total is still -1 at the first reset, when there is no earlier stretch to compare.
      if (total >= 0) {
        EXPECT_EQ(done, total) << "reset " << resets;
      }
      total = fields[2];
      done = 0;
      ++resets;
      // A successful run never turns the bar backwards; a rollback does so with 1 in this field.
      EXPECT_EQ(fields[3], 0) << "forward";
    } else if (fields[1] == 1) {
      // With 0 in field 3 the action data messages do not move the bar, whatever rate field 2
      // gives.
      perData = fields[3] != 0 ? fields[2] : 0;
    } else if (fields[1] == 2) {
      done += fields[2];
    }
  }
  // The last stretch has no reset after it, so the loop has not compared it.
  EXPECT_EQ(done, total);
  // With fewer than two resets the comparison inside the loop would never have run.
  EXPECT_GE(resets, 2);
  // The cancel button is hidden for the part that cannot be cancelled.
  std::vector<std::wstring> common = recorder.TextsOf(Win32::INSTALLMESSAGE_COMMONDATA);
  EXPECT_EQ(common.back(), L"1: 2 2: 0 ");
}

TEST_F(MsiInstallMessagesTest, FilterSelectsTheMessageTypes) {
  Recorder recorder;
  MsiSetExternalUI(nullptr, 0, nullptr);
  struct Context {
    std::vector<std::uint32_t> kinds;
  } context;
  // Captures nothing, so that it converts to the plain function pointer the API takes; its state
  // comes through the data pointer instead.
  auto handler = [](void* data, std::uint32_t type, const wchar_t*) {
    // The top byte is the message kind, the low bits hold buttons and icon: 33554481 is 0x02000031
    // and becomes 0x02000000.
    static_cast<Context*>(data)->kinds.push_back(type & 0xFF000000u);
    return 0;
  };
  MsiSetExternalUI(handler, Win32::INSTALLLOGMODE_ACTIONSTART | Win32::INSTALLLOGMODE_TERMINATE, &context);
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  // The loop below would pass on an empty list.
  ASSERT_FALSE(context.kinds.empty());
  for (std::uint32_t kind : context.kinds) {
    EXPECT_TRUE(kind == Win32::INSTALLMESSAGE_ACTIONSTART || kind == Win32::INSTALLMESSAGE_TERMINATE) << kind;
  }
  // The call returns the handler it replaces, which shows that the run left it registered, and
  // takes it out before context goes out of scope.
  EXPECT_EQ(MsiSetExternalUI(nullptr, 0, nullptr), handler);
}

// Cancels one install per case, from the caption, before any action starts, to the last action.
// Each must end with the same result: the user-exit code, the replaced file back, no new files,
// and a progress bar that was turned backwards.
TEST_F(MsiInstallMessagesTest, CancelAnswerRollsBackWhereverItComes) {
  struct Case {
    const char* name;
    std::function<bool(const Message&)> cancelAt;
  };
  const std::vector<Case> cases = {
      {"caption", [](const Message& m) { return m.text == L"1: 1 2: Engine Fixture "; }},
      {"first action", [](const Message& m) { return m.Kind() == Win32::INSTALLMESSAGE_ACTIONSTART; }},
      {"second file", [](const Message& m) { return Contains(m.text, L"File: data.bin"); }},
      {"last file", [](const Message& m) { return Contains(m.text, L"File: tool.txt"); }},
      {"progress", [](const Message& m) { return m.text == L"1: 2 2: 1000 "; }},
      {"last action", [](const Message& m) { return Contains(m.text, L"InstallFinalize."); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A new machine per case, so that nothing from the previous case can hide or cause a failure.
    TestMachine machine;
    // A file the run replaces comes back.
    fs::create_directories(Host(kInstallDir));
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // run replaces the file.
    std::ofstream(Host(kInstallDir + L"core.txt")) << "older";
    Recorder recorder;
    bool cancelled = false;
    recorder.answer = [&](const Message& m) {
      // Only the first matching message is answered with cancel; the messages of the rollback
      // itself get 0.
      if (cancelled || !test.cancelAt(m)) return 0;
      cancelled = true;
      return Win32::IDCANCEL;
    };
    EXPECT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_USEREXIT);
    // Without this a case whose message never came would be hard to tell from an install that
    // failed for another reason.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
    EXPECT_EQ(ReadFile(Host(kInstallDir + L"core.txt")), "older");
    EXPECT_FALSE(fs::exists(Host(kInstallDir + L"data.bin")));
    EXPECT_FALSE(fs::exists(Host(kInstallDir + L"tools")));
    std::error_code error;
    EXPECT_TRUE(!fs::exists(Host(L"C:\\Windows\\Installer"), error) || fs::is_empty(Host(L"C:\\Windows\\Installer")));
    bool rollbackReset = false;
    for (const std::wstring& text : recorder.TextsOf(Win32::INSTALLMESSAGE_PROGRESS)) {
      std::vector<long long> fields = ProgressFields(text);
      // A master reset with direction 1 marks the start of the rollback's progress.
      rollbackReset = rollbackReset || (fields[1] == 0 && fields[3] == 1);
    }
    EXPECT_TRUE(rollbackReset);
    EXPECT_EQ(recorder.messages.back().Kind(), Win32::INSTALLMESSAGE_TERMINATE);
  }
}

TEST_F(MsiInstallMessagesTest, CancelledUninstallKeepsTheProduct) {
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_SUCCESS);
  // Created after the install, so that its cancel can only hit the uninstall.
  Recorder recorder;
  // InstallFinalize comes after RemoveFiles in the sequence, so the cancel arrives late in the
  // uninstall and both files must still be there afterwards.
  recorder.answer = [](const Message& m) { return Contains(m.text, L"InstallFinalize.") ? Win32::IDCANCEL : 0; };
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L"REMOVE=ALL"), Win32::ERROR_INSTALL_USEREXIT);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_DEFAULT);
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"tools\\tool.txt")), ToolBytes("1.0.0"));
  EXPECT_EQ(ReadFile(Host(kInstallDir + L"data.bin")), DataBytes("1.0.0"));
}

// An abort rolls back as a cancel does, but is reported as a failure and not as the user's exit.
TEST_F(MsiInstallMessagesTest, AbortAnswerFailsAndRollsBack) {
  Recorder recorder;
  recorder.answer = [](const Message& m) { return Contains(m.text, L"File: tool.txt") ? Win32::IDABORT : 0; };
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L"ADDLOCAL=ALL"), Win32::ERROR_INSTALL_FAILURE);
  ExpectNothingInstalled();
}

TEST_F(MsiInstallMessagesTest, ScriptedMessagesReachTheHandlerAfterTheirAction) {
  std::string package = Scripted();
  ASSERT_FALSE(package.empty());
  Recorder recorder;
  ASSERT_EQ(MsiInstallProduct(Wide(package), L""), Win32::ERROR_SUCCESS);
  std::vector<std::pair<std::wstring, std::size_t>> seen;  // action started last, message
  std::wstring action;
  for (std::size_t i = 0; i < recorder.messages.size(); ++i) {
    const Message& message = recorder.messages[i];
    // Remembers the action started last, so each scripted message found below is paired with the
    // action it followed.
    if (message.Kind() == Win32::INSTALLMESSAGE_ACTIONSTART) action = ActionName(message.text);
    // The type alone does not single out the scripted message, so its text is checked as well.
    if (message.type == 67108864u && Contains(message.text, L"custom action")) {
      EXPECT_EQ(message.text, L"{046DFE71-CFD3-42ae-8747-FC244DDF8B50} hello from a custom action");
      seen.emplace_back(action, i);
    }
    // The whole type is compared, not just its top byte: the button and icon bits must reach the
    // handler unchanged.
    if (message.type == 33554481u) {
      EXPECT_EQ(message.text, L"Continue?");
      seen.emplace_back(action, i);
    }
    EXPECT_NE(message.text, L"never sent");
  }
  // Exactly two, so a message sent twice fails as well as one that is missing.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].first, L"InstallFiles");
  EXPECT_EQ(seen[1].first, L"PublishProduct");
}

TEST_F(MsiInstallMessagesTest, CancelAnswerToAScriptedMessageCancels) {
  std::string package = Scripted();
  ASSERT_FALSE(package.empty());
  Recorder recorder;
  // The other messages are answered with IDOK instead of 0, which must let the run go on just the
  // same. The cancel comes after PublishProduct, so the registration has to be undone along with
  // the files.
  recorder.answer = [](const Message& m) { return m.text == L"Continue?" ? Win32::IDCANCEL : Win32::IDOK; };
  EXPECT_EQ(MsiInstallProduct(Wide(package), L""), Win32::ERROR_INSTALL_USEREXIT);
  ExpectNothingInstalled();
}

TEST_F(MsiInstallMessagesTest, AnotherInstallationHoldingTheLockGives1618) {
  // ready carries the child's report that it has tried the lock; release tells the child to end
  // when its write end closes.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  EXPECT_EQ(InstallerServiceStatus(), kInstallerServiceIdle);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child must close its own copy of release[1]: while any copy stays open, its read of
  // release[0] sees no end of file and it would never leave.
  if (child == 0) {
    // Another process: holds the machine's lock until the parent closes its end.
    ::close(release[1]);
    ::close(ready[0]);
    MsiEngine::InstallerLock lock;
    char byte = lock.TryAcquire() == MsiEngine::LockOutcome::Held ? 'y' : 'n';
    // Leaves with _exit, so that the forked copy does not run the test program's exit handlers or
    // flush its buffered output a second time.
    if (::write(ready[1], &byte, 1) != 1) ::_exit(2);
    ::read(release[0], &byte, 1);
    ::_exit(0);
  }
  // Releases the child also when an assertion ends the test early.
  struct ChildRelease {
    int fds[4];
    pid_t child;
    // Lets the test release the child by hand and the destructor run afterwards without closing
    // descriptors twice, when their numbers may already belong to something else.
    bool done = false;
    void operator()() {
      if (done) return;
      done = true;
      // The descriptors have to be closed before the wait: the child only exits once release[1] is
      // closed, so waiting first would hang.
      for (int fd : fds) ::close(fd);
      int status = 0;
      ::waitpid(child, &status, 0);
    }
    ~ChildRelease() { (*this)(); }
  } releaseChild{{release[1], ready[0], ready[1], release[0]}, child};
  char byte = 0;
  // Blocks until the child has tried the lock, so the install below cannot get there before it.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  // The launch condition's view: the service runs and refuses to stop.
  EXPECT_EQ(InstallerServiceStatus(), kInstallerServiceBusy);
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_INSTALL_ALREADY_RUNNING);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  // Returns only after the child has exited, so its lock is gone before the next checks.
  releaseChild();
  EXPECT_EQ(InstallerServiceStatus(), kInstallerServiceIdle);
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
}

// Only another installation's lock turns a run away as "already running":
// a lock file that cannot be made or locked fails the run, which says why.
TEST_F(MsiInstallMessagesTest, ALockFileThatCannotBeOpenedFailsTheRunAndSaysWhy) {
  const std::string lock = MsiEngine::InstallerLockPath();
  ASSERT_TRUE(fs::create_directory(lock));  // in the lock file's way
  // Next to the lock path, not inside it: the folder has to stay empty for the removal below.
  const std::string log = lock + "-run.log";
  ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Win32::ERROR_SUCCESS);
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_INSTALL_FAILURE);
  // Switched off here, so the successful run at the end leaves this log alone.
  MsiEnableLog(0, nullptr, 0);
  // "Is a directory" is the system's text for the open error that the folder in the way causes.
  EXPECT_NE(ReadFile(log).find("Windows Installer cannot lock its lock file " + lock + ": Is a directory."),
            std::string::npos)
      << ReadFile(log);
  EXPECT_EQ(MsiQueryProductState(kProductV1), Win32::INSTALLSTATE_UNKNOWN);
  // The same install succeeds as soon as the folder is gone, so the failed run left nothing that
  // blocks the next one.
  ASSERT_TRUE(fs::remove(lock));
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
}

TEST_F(MsiInstallMessagesTest, TheInstallerServiceRunsWhileAnInstallationIsInProgress) {
  Recorder recorder;
  std::pair<std::uint32_t, bool> during{};
  recorder.answer = [&](const Message& m) {
    // Each action start overwrites during, so the check below sees the state at the last one. If
    // none came, it keeps {0, false}, which is not the busy state.
    if (m.Kind() == Win32::INSTALLMESSAGE_ACTIONSTART) during = InstallerServiceStatus();
    return 0;
  };
  EXPECT_EQ(InstallerServiceStatus(), kInstallerServiceIdle);
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(during, kInstallerServiceBusy);
  EXPECT_EQ(InstallerServiceStatus(), kInstallerServiceIdle);
}

// A run killed before it journaled a change leaves its work folder; the next
// run removes it. (Folders it cannot deal with: the journal's tests.)
TEST_F(MsiInstallMessagesTest, AnInstallationRemovesWorkFoldersOfDeadRuns) {
  const std::string dead = MsiEngine::WorkFoldersPath() + "/0123456789abcdef";
  ASSERT_TRUE(fs::create_directories(dead + "/staged"));
  std::ofstream(dead + "/staged/file.bin") << "left behind";

  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  // Covers both the dead run's folder and the one this run made for itself.
  EXPECT_TRUE(fs::is_empty(MsiEngine::WorkFoldersPath()));
}

TEST_F(MsiInstallMessagesTest, AnInstallationStartedDuringAnotherGives1618) {
  Recorder recorder;
  std::uint32_t nested = 0;
  recorder.answer = [&](const Message& m) {
    // Starts the second install only at the first action start: its refusal code is not 0, so
    // later ones skip it. The lock must refuse it even though it comes from the same process and
    // thread.
    if (nested == 0 && m.Kind() == Win32::INSTALLMESSAGE_ACTIONSTART) nested = MsiInstallProduct(Wide(V2()), L"");
    return 0;
  };
  EXPECT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  EXPECT_EQ(nested, Win32::ERROR_INSTALL_ALREADY_RUNNING);
  EXPECT_EQ(MsiQueryProductState(kProductV2), Win32::INSTALLSTATE_UNKNOWN);
}

TEST_F(MsiInstallMessagesTest, LogMasksHiddenPropertiesAndIsOverwrittenPerRun) {
  std::string log = machine_.Folder() + "/install.log";
  ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Win32::ERROR_SUCCESS);
  // Doubled quotes inside a quoted value stand for one, so PASSWORD is p4ss "word". PASSWORD and
  // SECRET are not in MsiHiddenProperties here, so their masking must not depend on this list.
  ASSERT_EQ(MsiInstallProduct(Wide(V1()),
                              L"ADDLOCAL=ALL PASSWORD=\"p4ss \"\"word\"\"\" TOKEN=tok-123 "
                              L"PIN=42 MsiHiddenProperties=TOKEN;PIN"),
            Win32::ERROR_SUCCESS);
  std::string first = ReadFile(log);
  // The form with spaces around = is the property listing, the one without is the command line; a
  // value has to be masked in both.
  for (const char* line : {"Property(S): PASSWORD = *****", "Property(S): TOKEN = *****", "Property(S): PIN = *****",
                           "Property(S): SECRET = *****", "PIN=*****"}) {
    EXPECT_NE(first.find(line), std::string::npos) << line;
  }
  EXPECT_NE(first.find("Property(S): ProductName = Engine Fixture"), std::string::npos);
  EXPECT_NE(first.find("InstallFiles"), std::string::npos);
  EXPECT_NE(first.find("Action ended"), std::string::npos);
  EXPECT_NE(first.find("File: core.txt"), std::string::npos);
  EXPECT_NE(first.find("ADDLOCAL=ALL"), std::string::npos);
  EXPECT_NE(first.find("*****"), std::string::npos);
  // The two halves of the password are searched separately, so a value masked only up to its space
  // or inner quotes is still caught. The search is case-sensitive, so "word" does not match the
  // name PASSWORD.
  for (const char* secret : {"p4ss", "word", "tok-123", "package-default-secret"}) {
    EXPECT_EQ(first.find(secret), std::string::npos) << secret;
  }

  // The log set above stays in force for this run without being enabled again.
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"REMOVE=ALL"), Win32::ERROR_SUCCESS);
  std::string second = ReadFile(log);
  EXPECT_EQ(second.find("ADDLOCAL=ALL"), std::string::npos) << "each run starts the log afresh";
  EXPECT_NE(second.find("REMOVE=ALL"), std::string::npos);

  ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), Win32::INSTALLLOGATTRIBUTES_APPEND), Win32::ERROR_SUCCESS);
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L""), Win32::ERROR_SUCCESS);
  std::string third = ReadFile(log);
  // rfind from position 0 only tests for a prefix: the new log must begin with the whole previous
  // one.
  EXPECT_EQ(third.rfind(second, 0), 0u) << "appended";
  EXPECT_GT(third.size(), second.size());
}

TEST_F(MsiInstallMessagesTest, HiddenPropertyNamesMatchWithTheirCase) {
  // Property names are case-sensitive: hiding "Pin" leaves "PIN" shown.
  std::string log = machine_.Folder() + "/install.log";
  ASSERT_EQ(MsiEnableLog(0x1FDF, Wide(log).c_str(), 0), Win32::ERROR_SUCCESS);
  // Two properties that differ only in case, with different values, so the log shows which of them
  // was masked.
  ASSERT_EQ(MsiInstallProduct(Wide(V1()), L"PIN=4242 Pin=9876 MsiHiddenProperties=Pin"), Win32::ERROR_SUCCESS);
  const std::string text = ReadFile(log);
  for (const char* line : {"Property(S): PIN = 4242", "PIN=4242", "Property(S): Pin = *****", "Pin=*****"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("9876"), std::string::npos);
}

TEST_F(MsiInstallMessagesTest, InternalUiLevelIsKept) {
  int before = MsiSetInternalUI(Win32::INSTALLUILEVEL_NONE);
  // NOCHANGE returns the current level without setting one, so the next call, which puts the first
  // level back, must still see NONE.
  EXPECT_EQ(MsiSetInternalUI(Win32::INSTALLUILEVEL_NOCHANGE), Win32::INSTALLUILEVEL_NONE);
  EXPECT_EQ(MsiSetInternalUI(before), Win32::INSTALLUILEVEL_NONE);
}

}  // namespace
