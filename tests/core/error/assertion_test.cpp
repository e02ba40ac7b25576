/*
 * Drives assertion reporting with every outlet replaced by a recorder: debugger output, event
 * hook, message box and log file. The fixture saves the process-wide settings and hooks, installs
 * the recorders and puts the old ones back afterwards. A test first chooses its flags with Use,
 * then reports a failure or dispatches one directly, and then reads what each outlet received. The
 * answer of the message box is set through boxAnswer, which decides whether a dispatch is ignored,
 * goes on or aborts.
 */
#include "core/error/assertion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/error/assertion_config.h"
#include "core/error/assertion_message_box.h"
#include "core/error/safe_assert.h"
#include "core/error/trace.h"
#include "platform/process/debug_output.h"
#include "platform/process/debugger.h"

using namespace Common;
using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

struct Event {
  int level;
  std::uint32_t code;
  std::uint32_t value;
  std::string text;
};

// The event hook and the box handler get no context pointer, so what they record has to live
// outside the fixture. SetUp empties these lists and resets the answer for each test.
std::vector<std::string> debugTexts;
std::vector<Event> events;
std::vector<std::string> boxTexts;
int boxAnswer = Platform::IDIGNORE;

void CaptureDebug(const char* text, void*) noexcept {
  debugTexts.push_back(text);
}

void CaptureEvent(int level, std::uint32_t code, std::uint32_t value, const char* text) noexcept {
  events.push_back({level, code, value, text});
}

int AnswerBox(const char* text, const char* caption) noexcept {
  boxTexts.push_back(std::string(caption) + "|" + text);
  return boxAnswer;
}

// Reads the log from its start each time, so a second call returns the earlier lines too. The
// flush comes first because the lines may still be buffered. Text after the last line break is not
// returned, so a message written without one would seem to be missing.
std::vector<std::string> Lines(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::vector<std::string> lines;
  std::string line;
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

// Runs each test with its own settings, capture points and a fresh log file.
class AssertionDispatch : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = ReadSafeAssertConfig();
    log_ = std::tmpfile();
    ASSERT_NE(nullptr, log_);
    debugTexts.clear();
    events.clear();
    boxTexts.clear();
    boxAnswer = Platform::IDIGNORE;
    savedSink_ = Platform::SetDebugOutputSink(&CaptureDebug, nullptr);
    savedHook_ = SetAssertionEventHook(&CaptureEvent);
    savedBox_ = Platform::SetRuntimeCheckMessageBoxHandlerForTesting(&AnswerBox);
  }
  void TearDown() override {
    // The old settings go back before log_ is closed, because the settings in use still point to
    // that file.
    SetSafeAssertConfigForTesting(saved_);
    Platform::SetDebugOutputSink(savedSink_.sink, savedSink_.context);
    SetAssertionEventHook(savedHook_);
    Platform::SetRuntimeCheckMessageBoxHandlerForTesting(savedBox_);
    std::fclose(log_);
  }
  void Use(std::uint32_t flags) { SetSafeAssertConfigForTesting({flags, log_}); }

  std::FILE* log_ = nullptr;

 private:
  SafeAssertConfig saved_{};
  Platform::DebugOutputSinkEntry savedSink_;
  AssertionEventHook savedHook_ = nullptr;
  Platform::RuntimeCheckMessageBoxHandler savedBox_ = nullptr;
};

// The stack test looks for this function by name. noinline gives it a frame of its own, and the
// statement after the check keeps the call from being turned into a jump that would drop the
// frame.
__attribute__((noinline)) void FailInProbe() {
  SAFE_ASSERT(2 + 2 == 5);
  asm volatile("" ::: "memory");
}

}  // namespace

TEST_F(AssertionDispatch, MessageGoesToEachChosenOutput) {
  Use(SAFE_ASSERT_DEBUG | SAFE_ASSERT_LOG | SAFE_ASSERT_EVENT);
  ReportAssertionFailure("p != 0", "src/x.cpp", 12);
  const std::string message = "Assertion failed: p != 0, file src/x.cpp, line 12";
  // The debugger text carries its own line break. The event below gets the bare message.
  EXPECT_THAT(debugTexts, testing::ElementsAre(message + "\n"));
  EXPECT_THAT(Lines(log_), testing::ElementsAre(message));
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(5, events[0].level);
  EXPECT_EQ(0u, events[0].code);
  EXPECT_EQ(27u, events[0].value);
  EXPECT_EQ(message, events[0].text);
  EXPECT_THAT(boxTexts, IsEmpty());
}

TEST_F(AssertionDispatch, StackFramesFollowTheMessageWithoutTheWalkItself) {
  Use(SAFE_ASSERT_DEBUG | SAFE_ASSERT_LOG | SAFE_ASSERT_EVENT | SAFE_ASSERT_STACK);
  FailInProbe();
  const std::vector<std::string> lines = Lines(log_);
  // Three lines are the message and at least two frames.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_THAT(lines[0], HasSubstr("Assertion failed: 2 + 2 == 5, file "));
  const std::vector<std::string> frames(lines.begin() + 1, lines.end());
  EXPECT_LE(frames.size(), 30u);
  EXPECT_THAT(frames, Contains(testing::ContainsRegex("^0x[0-9A-F]{16} .*FailInProbe")));
  EXPECT_THAT(frames, testing::Each(AllOf(Not(HasSubstr("Common::WalkStack")),
                                          Not(HasSubstr("Common::CaptureStackTrace")))));
  // The debugger output gets the same lines; the event hook the message, then all frames.
  ASSERT_EQ(lines.size(), debugTexts.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(lines[i] + "\n", debugTexts[i]);
  // The frames arrive as one event with line breaks between them and none at the end, unlike the
  // log, where each frame is a line.
  ASSERT_EQ(2u, events.size());
  std::string joined;
  for (const std::string& frame : frames)
    joined += (joined.empty() ? "" : "\n") + frame;
  EXPECT_EQ(joined, events[1].text);
}

TEST_F(AssertionDispatch, StackNeedsAnOutput) {
  // The message box alone is no outlet for frames: the stack flag adds nothing here, and the box
  // still appears once.
  Use(SAFE_ASSERT_STACK | SAFE_ASSERT_MSGBOX);
  FailInProbe();
  EXPECT_THAT(Lines(log_), IsEmpty());
  EXPECT_THAT(debugTexts, IsEmpty());
  EXPECT_THAT(events, IsEmpty());
  EXPECT_EQ(1u, boxTexts.size());
}

TEST_F(AssertionDispatch, OverlongMessageIsDroppedButTheBoxStillShowsTheExpression) {
  Use(SAFE_ASSERT_DEBUG | SAFE_ASSERT_LOG | SAFE_ASSERT_EVENT | SAFE_ASSERT_MSGBOX);
  // "Assertion failed: " + expression + ", file f.cpp, line 7" reaches 540 characters.
  const std::string expression = std::string(471, 'e') + "0123456789abcdefghijklmnopqrstu";
  // 18 characters before the expression, 471 + 31 = 502 in it and 20 after it make 540, the
  // shortest message that is dropped.
  ASSERT_EQ(540u, std::string("Assertion failed: " + expression + ", file f.cpp, line 7").size());
  ReportAssertionFailure(expression.c_str(), "f.cpp", 7);
  EXPECT_THAT(debugTexts, IsEmpty());
  EXPECT_THAT(Lines(log_), IsEmpty());
  EXPECT_THAT(events, IsEmpty());
  ASSERT_EQ(1u, boxTexts.size());
  // The box shows the last 60 characters of the expression: 29 times 'e' and then the 31 distinct
  // ones, so a cut at the wrong end would be noticed.
  EXPECT_THAT(boxTexts[0], HasSubstr("Expression: " + expression.substr(expression.size() - 60) + "\n"));

  // One character less fits; the debugger output cuts it to 538 characters.
  ReportAssertionFailure(expression.c_str() + 1, "f.cpp", 7);
  const std::string message = "Assertion failed: " + expression.substr(1) + ", file f.cpp, line 7";
  EXPECT_THAT(Lines(log_), testing::ElementsAre(message));
  // The message has 539 characters. The log holds all of them, while the debugger text loses the
  // last one and gets a line break in its place.
  EXPECT_THAT(debugTexts, testing::ElementsAre(message.substr(0, 538) + "\n"));
}

TEST_F(AssertionDispatch, ResultAndBoxFollowTheFlagsAndTheAnswer) {
  struct Case {
    std::uint32_t flags;
    int answer;
    const char* expression;
    int result;
    std::size_t boxes;
  };
  // The result is 0 when assertions are disabled or the box is answered with Ignore, and 1 in the
  // other cases. Flags of 0 are not the same as disabled: nothing is shown, but the result is
  // still 1.
  const Case cases[] = {
      {SAFE_ASSERT_DISABLED, Platform::IDIGNORE, "x", 0, 0},
      {0, Platform::IDIGNORE, "x", 1, 0},
      {SAFE_ASSERT_LOG, Platform::IDIGNORE, "x", 1, 0},
      {SAFE_ASSERT_MSGBOX, Platform::IDIGNORE, "x", 0, 1},
      // Ignore wins over a later abort.
      {SAFE_ASSERT_MSGBOX | SAFE_ASSERT_ABORT, Platform::IDIGNORE, "x", 0, 1},
      // Retry without a debugger goes on.
      {SAFE_ASSERT_MSGBOX, Platform::IDRETRY, "x", 1, 1},
      // No expression, no box.
      {SAFE_ASSERT_MSGBOX, Platform::IDABORT, nullptr, 1, 0},
      // Break without a debugger goes on.
      {SAFE_ASSERT_BREAK, Platform::IDIGNORE, "x", 1, 0},
  };
  // The Retry and break cases expect to go on, which holds only while no debugger is attached.
  ASSERT_FALSE(Platform::IsDebuggerPresent());
  for (const Case& c : cases) {
    Use(c.flags);
    boxAnswer = c.answer;
    boxTexts.clear();
    EXPECT_EQ(c.result, DispatchAssertion(c.expression, "file.cpp", 3, "message"))
        << std::hex << c.flags << " answer " << c.answer;
    EXPECT_EQ(c.boxes, boxTexts.size()) << std::hex << c.flags;
  }
  EXPECT_THAT(debugTexts, IsEmpty());
}

TEST_F(AssertionDispatch, AReceiverFailingACheckDoesNotLoop) {
  Use(SAFE_ASSERT_LOG | SAFE_ASSERT_EVENT);
  // The hook reports a failure of its own while it is being called. That inner failure still
  // reaches the log, after the outer line, but does not call the hook again, so one event is
  // recorded.
  SetAssertionEventHook([](int level, std::uint32_t code, std::uint32_t value, const char* text) noexcept {
    CaptureEvent(level, code, value, text);
    ReportAssertionFailure("inside the hook", "hook.cpp", 1);
  });
  ReportAssertionFailure("outer", "a.cpp", 2);
  EXPECT_THAT(Lines(log_), testing::ElementsAre("Assertion failed: outer, file a.cpp, line 2",
                                                "Assertion failed: inside the hook, file hook.cpp, line 1"));
  EXPECT_EQ(1u, events.size());
}

TEST_F(AssertionDispatch, MacroAnswersFalseForAFailedCheck) {
  Use(SAFE_ASSERT_LOG);
  // The macro yields the outcome of the check, so a caller can test it and leave early.
  EXPECT_FALSE(SAFE_ASSERT(1 > 2));
  EXPECT_THAT(Lines(log_), testing::ElementsAre(HasSubstr("Assertion failed: 1 > 2, file ")));
}

TEST_F(AssertionDispatch, DisabledSettingsDoNothing) {
  Use(SAFE_ASSERT_DISABLED);
  FailInProbe();
  EXPECT_THAT(Lines(log_), IsEmpty());
  EXPECT_THAT(debugTexts, IsEmpty());
  EXPECT_THAT(events, IsEmpty());
  EXPECT_THAT(boxTexts, IsEmpty());
}

using AssertionDispatchDeathTest = AssertionDispatch;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has a second name.
TEST_F(AssertionDispatchDeathTest, AbortEndsTheProcess) {
  struct Case {
    std::uint32_t flags;
    int answer;
  };
  // Retry without a debugger does not settle the matter, so the abort flag still takes effect.
  // Ignore would have stopped it, as the table of results above shows.
  for (const Case& c : {Case{SAFE_ASSERT_ABORT, Platform::IDIGNORE},
                        Case{SAFE_ASSERT_MSGBOX, Platform::IDABORT},
                        Case{SAFE_ASSERT_MSGBOX | SAFE_ASSERT_ABORT, Platform::IDRETRY}}) {
    Use(c.flags);
    boxAnswer = c.answer;
    // Each dispatch dies in a child process, so the loop goes on in this one. The empty pattern
    // accepts any error output.
    EXPECT_DEATH(DispatchAssertion("x", "file.cpp", 3, "message"), "") << std::hex << c.flags;
  }
}

TEST(AssertionMessageBox, TextShowsTheTailsOfLongPathsAndExpressions) {
  const std::string program = "/opt/" + std::string(70, 'p') + "/setup";
  const std::string file = std::string(80, 'f') + "/src/core/thing.cpp";
  const std::optional<std::string> text =
      FormatAssertionMessageBoxText(program.c_str(), file.c_str(), 42, "ptr != nullptr");
  ASSERT_TRUE(text.has_value());
  // Both paths are cut to their last 60 characters: the program keeps 54 times 'p' and "/setup",
  // the file 41 times 'f' and its 19-character ending. The short expression stays whole.
  EXPECT_EQ("Assertion failed!\n\nProgram: " + program.substr(program.size() - 60) +
                "\nFile: " + file.substr(file.size() - 60) +
                "\nLine: 42\n\nExpression: ptr != nullptr\n\n(Press Retry to debug the application)",
            *text);
}

TEST_F(AssertionDispatch, BoxCarriesTheCaptionAndTheProgram) {
  Use(SAFE_ASSERT_MSGBOX);
  ReportAssertionFailure("ok()", "a.cpp", 9);
  ASSERT_EQ(1u, boxTexts.size());
  EXPECT_THAT(boxTexts[0], testing::StartsWith("Quorbel runtime check failure|Assertion failed!\n\nProgram: "));
  // The program line must end with the name of the running test binary, so renaming that binary
  // means changing this text.
  EXPECT_THAT(boxTexts[0], HasSubstr("core_tests\nFile: a.cpp\nLine: 9\n\nExpression: ok()\n"));
}
