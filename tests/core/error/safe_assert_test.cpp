#include "core/error/safe_assert.h"
#include "support/file_text.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/error/trace.h"
#include "platform/process/debug_output.h"
#include "platform/process/debugger.h"

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

namespace SafeAssertProbe {

__attribute__((noinline)) void FailAnAssertion() {
  SAFE_ASSERT(1 + 1 == 3);
  asm volatile("" ::: "memory");
}

}  // namespace SafeAssertProbe

namespace {

// The settings are read once per process, on the first failed assertion, so every case runs
// in a fresh child process. The child tags what reaches the debugger output, the trace hooks
// (where failed assertions arrive as events) and the message box on its standard error.
void TagDebugOutput(const char* text, void*) noexcept {
  std::fprintf(stderr, "[debug] %s", text);
}

void TagEvent(int level, std::uint32_t code, std::uint32_t value, std::wstring_view text) {
  std::string narrow(text.begin(), text.end());
  std::fprintf(stderr, "[event %d %u %u] %s\n", level, code, value, narrow.c_str());
}

int TagBox(const char* text, const char*) noexcept {
  std::fprintf(stderr, "[box] %s\n", text);
  return Platform::IDIGNORE;
}

struct Setting {
  const char* flags;    // QUORBEL_SAFE_ASSERT, null: unset
  const char* logFile;  // QUORBEL_SAFE_ASSERT_LOGFILE, null: unset
};

void SetOrUnset(const char* name, const char* value) {
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

// The body of a child: fail one assertion under the setting, then say it went on.
[[noreturn]] void FailUnder(const Setting& setting) {
  SetOrUnset("QUORBEL_SAFE_ASSERT", setting.flags);
  SetOrUnset("QUORBEL_SAFE_ASSERT_LOGFILE", setting.logFile);
  Platform::SetDebugOutputSink(&TagDebugOutput, nullptr);
  Common::SetTraceEventCallback(&TagEvent);
  Platform::SetRuntimeCheckMessageBoxHandlerForTesting(&TagBox);
  SafeAssertProbe::FailAnAssertion();
  std::fprintf(stderr, "[continued]\n");
  std::exit(0);
}

// What the standard log-target output of the probe's failure looks like.
const char kLogLine[] = "(^|\n)Assertion failed: 1 \\+ 1 == 3, file [^\n]*safe_assert_test.cpp, line [0-9]+\n";
const char kLogFrame[] = "(^|\n)0x[0-9A-F]{16} SafeAssertProbe::FailAnAssertion\\(\\)";

using TestSupport::ReadFile;

// The folder of a death test's files. The child runs the test again from its
// start, so it takes the parent's folder from the environment instead of
// making one of its own, which nobody would remove.
class ChildSharedFolder {
 public:
  ChildSharedFolder() {
    if (const char* given = std::getenv(kVariable)) {
      path_ = given;
      return;
    }
    folder_.emplace("orva-safe-assert");
    path_ = folder_->Path();
    setenv(kVariable, path_.c_str(), 1);
  }
  ~ChildSharedFolder() {
    if (folder_) unsetenv(kVariable);
  }
  ChildSharedFolder(const ChildSharedFolder&) = delete;
  ChildSharedFolder& operator=(const ChildSharedFolder&) = delete;

  std::string Path(const std::string& name) const { return path_ + "/" + name; }

 private:
  static constexpr const char* kVariable = "ORVA_SAFE_ASSERT_TEST_FOLDER";
  std::optional<TestSupport::TempFolder> folder_;
  std::string path_;
};

class SafeAssertDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

}  // namespace

TEST_F(SafeAssertDeathTest, UnsetReportsToDebuggerLogAndEventsWithFramesAndGoesOn) {
  EXPECT_EXIT(FailUnder({nullptr, nullptr}), testing::ExitedWithCode(0),
              AllOf(ContainsRegex("\\[debug\\] Assertion failed: 1 \\+ 1 == 3, file "),
                    ContainsRegex("\\[debug\\] 0x[0-9A-F]{16} SafeAssertProbe::FailAnAssertion"),
                    ContainsRegex(kLogLine), ContainsRegex(kLogFrame),
                    ContainsRegex("\\[event 5 0 27\\] Assertion failed: 1 \\+ 1 == 3"),
                    Not(HasSubstr("[box]")), HasSubstr("[continued]")));
}

TEST_F(SafeAssertDeathTest, SettingsChooseTheActions) {
  struct Case {
    Setting setting;
    bool reportsToLog;
    bool reportsElsewhere;  // debugger output or events
  };
  const Case cases[] = {
      {{"log stack", nullptr}, true, false},
      {{"0x44", "stderr"}, true, false},
      {{"log stak", nullptr}, false, false},
      {{"0", nullptr}, false, false},
      {{"debug event", nullptr}, false, true},
      // A log file that cannot be created leaves the target at standard error.
      {{"log stack", "/no/such/folder/asserts.log"}, true, false},
  };
  for (const Case& c : cases) {
    auto log = ContainsRegex(kLogLine);
    auto frames = ContainsRegex(kLogFrame);
    auto elsewhere = AllOf(HasSubstr("[debug] Assertion failed"), HasSubstr("[event 5 0 27]"));
    if (c.reportsToLog) {
      EXPECT_EXIT(FailUnder(c.setting), testing::ExitedWithCode(0),
                  AllOf(log, frames, Not(HasSubstr("[debug]")), Not(HasSubstr("[event")),
                        HasSubstr("[continued]")))
          << c.setting.flags;
    } else if (c.reportsElsewhere) {
      EXPECT_EXIT(FailUnder(c.setting), testing::ExitedWithCode(0),
                  AllOf(Not(log), elsewhere, HasSubstr("[continued]")))
          << c.setting.flags;
    } else {
      EXPECT_EXIT(FailUnder(c.setting), testing::ExitedWithCode(0),
                  AllOf(Not(HasSubstr("Assertion failed")), Not(HasSubstr("[debug]")),
                        Not(HasSubstr("[event")), HasSubstr("[continued]")))
          << c.setting.flags;
    }
  }
}

TEST_F(SafeAssertDeathTest, AbortEndsTheProcessAtTheFirstFailure) {
  EXPECT_EXIT(FailUnder({"0x20", nullptr}), testing::KilledBySignal(SIGABRT),
              AllOf(Not(HasSubstr("Assertion failed")), Not(HasSubstr("[continued]"))));
}

TEST_F(SafeAssertDeathTest, MessageBoxAnsweredIgnoreGoesOnDespiteAbort) {
  EXPECT_EXIT(FailUnder({"msgbox abort", nullptr}), testing::ExitedWithCode(0),
              AllOf(HasSubstr("[box] Assertion failed!"), HasSubstr("Expression: 1 + 1 == 3"),
                    HasSubstr("[continued]")));
}

TEST_F(SafeAssertDeathTest, LogFileReceivesTheLinesEvenWhenTheProcessAborts) {
  const ChildSharedFolder folder;
  const std::string path = folder.Path("asserts.log");
  EXPECT_EXIT(FailUnder({"log stack abort", path.c_str()}), testing::KilledBySignal(SIGABRT),
              Not(HasSubstr("Assertion failed")));
  const std::string written = ReadFile(path);
  EXPECT_THAT(written, ContainsRegex(kLogLine));
  EXPECT_THAT(written, ContainsRegex(kLogFrame));
}

TEST_F(SafeAssertDeathTest, StdoutTargetWritesToStandardOutput) {
  const ChildSharedFolder folder;
  const std::string path = folder.Path("stdout.txt");
  // The child sends its standard output to a file and shows that file on standard error.
  auto run = [&] {
    if (!std::freopen(path.c_str(), "w", stdout))
      std::exit(2);
    SetOrUnset("QUORBEL_SAFE_ASSERT", "log");
    SetOrUnset("QUORBEL_SAFE_ASSERT_LOGFILE", "stdout");
    SafeAssertProbe::FailAnAssertion();
    std::fflush(stdout);
    std::fprintf(stderr, "[stdout] %s", ReadFile(path).c_str());
    std::exit(0);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0),
              ContainsRegex("^\\[stdout\\] Assertion failed: 1 \\+ 1 == 3, file [^\n]*line [0-9]+\n$"));
}

TEST(SafeAssert, MacroAnswersTheConditionAndEvaluatesItOnce) {
  int evaluations = 0;
  EXPECT_TRUE(SAFE_ASSERT(++evaluations == 1));
  EXPECT_EQ(1, evaluations);
}
