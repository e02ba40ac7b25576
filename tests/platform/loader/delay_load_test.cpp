// The delay-load hooks and routine, with two tiny shared objects loaded
// from a folder of the test's own under Windows names.

#include "platform/loader/delay_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/files/drive_map.h"
#include "platform/system/last_error.h"
#include "support/build_paths.h"
#include "support/machine_fixture.h"

namespace {

using namespace Platform;

// What the hooks saw, and the folder the notify hook loads from.
struct HookLog {
  std::string folder;
  // In lower case, because the hook lowers a name before it looks here. Names not in the list are
  // left to the usual loading.
  std::vector<std::string> libraries{"alpha.dll", "beta.dll"};
  std::vector<unsigned> notifications;
  std::vector<std::string> preLoads;
  // Filled together with failures, one entry in each for every call of the failure hook.
  std::vector<std::uint32_t> failureErrors;
  std::vector<unsigned> failures;
};
// The hooks are plain functions with no argument for the test's own data, so they reach the log
// through this pointer. It must be set for as long as they are installed, since they use it
// unchecked.
HookLog* hookLog = nullptr;

// Loads the libraries of the folder by their lower-cased name; others the usual way.
FARPROC LoadFromFolder(unsigned notify, DelayLoadInfo* info) {
  hookLog->notifications.push_back(notify);
  // Null means the hook has nothing to offer and the routine goes on by itself. Only the note
  // before a load is answered.
  if (notify != dliNotePreLoadLibrary) return nullptr;
  std::string name = info->szDll;
  // The copies in the folder have lower-case names, so "ALPHA.DLL" must become "alpha.dll" to be
  // found. Taking the character as unsigned keeps std::tolower within the range it accepts.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // Logged before the list is searched, so a library that is then left to the usual way appears
  // too.
  hookLog->preLoads.push_back(name);
  if (std::find(hookLog->libraries.begin(), hookLog->libraries.end(), name) == hookLog->libraries.end())
    return nullptr;
  const std::wstring path = HostPathToWindows(hookLog->folder + "/" + name);
  // The module handle goes back in the hook's procedure type, and the routine uses it instead of
  // loading the library itself.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

FARPROC RaiseOnFailure(unsigned notify, DelayLoadInfo* info) {
  // Logged before anything is thrown, so the test can still read the entries after it has caught
  // the exception.
  hookLog->failures.push_back(notify);
  hookLog->failureErrors.push_back(info->dwLastError);
  // The exception leaves through DelayLoadProcedure and reaches the test, its text telling which
  // library or procedure failed.
  if (notify == dliFailLoadLib) throw std::runtime_error(std::string("library ") + info->szDll);
  if (notify == dliFailGetProc)
    throw std::runtime_error(info->dlp.fImportByName ? std::string("procedure ") + info->dlp.szProcName
                                                     : "ordinal " + std::to_string(info->dlp.dwOrdinal));
  return nullptr;
}

class DelayLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Modules are kept from one import to the next. Forgetting them here and in TearDown makes
    // each test load its libraries anew, which the logged notifications depend on.
    ResetDelayLoadForTesting();
    log_.folder = machine_.Folder() + "/extracted";
    std::filesystem::create_directories(log_.folder);
    std::filesystem::copy_file(TestSupport::DelayAlpha(), log_.folder + "/alpha.dll");
    std::filesystem::copy_file(TestSupport::DelayBeta(), log_.folder + "/beta.dll");
    // Set before the hooks are installed, as they write to the log on their first call.
    hookLog = &log_;
    previousNotify_ = SetDliNotifyHook(LoadFromFolder);
    previousFailure_ = SetDliFailureHook(RaiseOnFailure);
  }
  void TearDown() override {
    // Setting a hook returns the one it replaces, so this also checks that the test left the
    // fixture's hooks in place. A test that changes them must put them back.
    EXPECT_EQ(SetDliNotifyHook(previousNotify_), LoadFromFolder);
    EXPECT_EQ(SetDliFailureHook(previousFailure_), RaiseOnFailure);
    hookLog = nullptr;
    ResetDelayLoadForTesting();
  }

  // The procedures in the two libraries take no arguments and return an int, so the general
  // pointer is cast to that type before the call.
  static int Call(FARPROC procedure) { return reinterpret_cast<int (*)()>(procedure)(); }

  TestMachine machine_;
  HookLog log_;
  PfnDliHook previousNotify_ = nullptr;
  PfnDliHook previousFailure_ = nullptr;
};

TEST_F(DelayLoadTest, SettingAHookAnswersThePreviousOne) {
  // Each call must return what the call before it installed, starting with the hook from SetUp.
  // The two kinds are kept apart: changing the notify hook leaves the failure hook as it was. The
  // last call for each kind restores what TearDown expects.
  EXPECT_EQ(SetDliNotifyHook(nullptr), LoadFromFolder);
  EXPECT_EQ(SetDliNotifyHook(RaiseOnFailure), nullptr);
  EXPECT_EQ(SetDliNotifyHook(LoadFromFolder), RaiseOnFailure);
  EXPECT_EQ(SetDliFailureHook(LoadFromFolder), RaiseOnFailure);
  EXPECT_EQ(SetDliFailureHook(RaiseOnFailure), LoadFromFolder);
}

TEST_F(DelayLoadTest, LibrariesComeFromTheFolderWhateverTheirLetterCase) {
  // The braces say import by name, the name, and an ordinal that is not used here.
  FARPROC alpha = DelayLoadProcedure("ALPHA.DLL", {true, "alpha_value", 0});
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Call(alpha), 11);
  FARPROC beta = DelayLoadProcedure("Beta.dll", {true, "beta_value", 0});
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(Call(beta), 22);
  // The module is kept: a second import of the library loads nothing.
  EXPECT_EQ(DelayLoadProcedure("ALPHA.DLL", {true, "alpha_value", 0}), alpha);
  // Three imports but two loads, each name in the lower case the hook gave it.
  EXPECT_EQ(log_.preLoads, (std::vector<std::string>{"alpha.dll", "beta.dll"}));
  // Four notifications for each of the first two imports, then three for the last, which lacks the
  // one before loading because the module is already there.
  EXPECT_EQ(log_.notifications,
            (std::vector<unsigned>{dliStartProcessing, dliNotePreLoadLibrary, dliNotePreGetProcAddress,
                                   dliNoteEndProcessing, dliStartProcessing, dliNotePreLoadLibrary,
                                   dliNotePreGetProcAddress, dliNoteEndProcessing, dliStartProcessing,
                                   dliNotePreGetProcAddress, dliNoteEndProcessing}));
  EXPECT_TRUE(log_.failures.empty());
}

TEST_F(DelayLoadTest, FailuresReachTheFailureHook) {
  // One library that cannot be loaded, then a missing procedure by name and one by ordinal. In the
  // last two the library itself loads, so the failure comes at the later step.
  const struct {
    const char* library;
    DelayLoadProc procedure;
    unsigned failure;
    std::uint32_t error;
    const char* raised;
  } cases[] = {
      // Not in the folder: loaded the usual way, which never searches here.
      {"msi.dll", {true, "MsiOpenDatabaseW", 0}, dliFailLoadLib, Win32::ERROR_MOD_NOT_FOUND, "library msi.dll"},
      {"alpha.dll", {true, "missing_value", 0}, dliFailGetProc, Win32::ERROR_PROC_NOT_FOUND,
       "procedure missing_value"},
      {"beta.dll", {false, nullptr, 12}, dliFailGetProc, Win32::ERROR_PROC_NOT_FOUND, "ordinal 12"},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.raised);
    // The log lives as long as the test, so without clearing it the second case would also see the
    // first one's failure.
    log_.failures.clear();
    log_.failureErrors.clear();
    try {
      DelayLoadProcedure(testCase.library, testCase.procedure);
      // Reached only when the hook did not throw, which would otherwise go unnoticed.
      ADD_FAILURE() << "nothing raised";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), testCase.raised);
    }
    EXPECT_EQ(log_.failures, std::vector<unsigned>{testCase.failure});
    EXPECT_EQ(log_.failureErrors, std::vector<std::uint32_t>{testCase.error});
  }
  // Without a failure hook the routine answers null with the error.
  SetDliFailureHook(nullptr);
  // The notify hook is still installed but returns null for this name, so the usual way is tried
  // and fails.
  EXPECT_EQ(DelayLoadProcedure("msi.dll", {true, "MsiOpenDatabaseW", 0}), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_MOD_NOT_FOUND);
  // Put back because TearDown checks for it.
  SetDliFailureHook(RaiseOnFailure);
}

TEST_F(DelayLoadTest, LibrariesLoadOnlyByFullPath) {
  // The working directory is shared by the whole process and must be restored. The checks in the
  // loop do not end the test when they fail, so the way back is still reached.
  const std::string here = std::filesystem::current_path();
  ASSERT_EQ(::chdir(log_.folder.c_str()), 0);
  // Even from the library's own folder, a bare or relative name is no path.
  for (const wchar_t* name : {L"alpha.dll", L".\\alpha.dll"}) {
    EXPECT_EQ(LoadLibraryExW(name, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), Win32::ERROR_MOD_NOT_FOUND);
  }
  ASSERT_EQ(::chdir(here.c_str()), 0);

  // A full path is accepted as such, but there is no file behind it.
  const std::wstring missing = HostPathToWindows(log_.folder + "/gamma.dll");
  EXPECT_EQ(LoadLibraryExW(missing.c_str(), nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_MOD_NOT_FOUND);
  // C source under a library's name: the file is found but is no shared object, which gives a
  // different error from a missing file.
  std::filesystem::copy_file(TestSupport::SourceDir() + "/tests/platform/fixtures/delay_load/alpha.c", log_.folder + "/text.dll");
  const std::wstring text = HostPathToWindows(log_.folder + "/text.dll");
  EXPECT_EQ(LoadLibraryExW(text.c_str(), nullptr, 0), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_BAD_EXE_FORMAT);
  const std::wstring alpha = HostPathToWindows(log_.folder + "/alpha.dll");
  // The path is good, so it is the flag alone that is refused.
  EXPECT_EQ(LoadLibraryExW(alpha.c_str(), nullptr, 0x100), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_INVALID_PARAMETER);

  HMODULE module = LoadLibraryExW(alpha.c_str(), nullptr, 0);
  ASSERT_NE(module, nullptr);
  // The name exists in the other library, so the lookup must stay within the module it is given.
  EXPECT_EQ(GetProcAddress(module, "beta_value"), nullptr);
  EXPECT_EQ(GetLastError(), Win32::ERROR_PROC_NOT_FOUND);
  ASSERT_NE(GetProcAddress(module, "alpha_value"), nullptr);
  EXPECT_EQ(Call(GetProcAddress(module, "alpha_value")), 11);
  EXPECT_TRUE(FreeLibrary(module));
}

}  // namespace
