/*
 * Checks how a process notices a debugger, what a break does with and without one, and how the
 * runtime-check box is answered. For the traced case the test forks: the child asks to be traced
 * and the parent plays the debugger, reading stops and exit codes through waitpid. The box test
 * installs AnswerAbort, which leaves the texts it was given in two globals, then restores the
 * former handler.
 */
#include "platform/process/debugger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Debugger, WithoutTracerNothingIsPresentAndBreakIsHarmless) {
  if (Platform::IsDebuggerPresent())
    GTEST_SKIP() << "the tests run under a debugger";
  Platform::DebugBreak();  // a raised SIGTRAP would end this process
}

TEST(Debugger, TracedProcessSeesItsDebuggerAndStopsAtBreak) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit code 3 tells the parent that tracing was refused, which becomes a skip; 1 means the
    // tracer went unnoticed. _exit leaves the forked copy without running the test program's exit
    // handlers.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      _exit(3);
    if (!Platform::IsDebuggerPresent())
      _exit(1);
    Platform::DebugBreak();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
    GTEST_SKIP() << "ptrace is not permitted here";
  ASSERT_TRUE(WIFSTOPPED(status)) << "the child did not stop, status " << status;
  EXPECT_EQ(SIGTRAP, WSTOPSIG(status));
  // The zero signal argument drops the SIGTRAP, so the child runs on to _exit(0) instead of being
  // ended by it.
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

namespace {

std::string seenText, seenCaption;

int AnswerAbort(const char* text, const char* caption) noexcept {
  seenText = text;
  seenCaption = caption;
  return Platform::IDABORT;
}

}  // namespace

TEST(Debugger, RuntimeCheckBoxAnswersIgnoreUnlessATestAnswers) {
  EXPECT_EQ(Platform::IDIGNORE, Platform::RuntimeCheckMessageBox("text", "caption"));

  const auto previous = Platform::SetRuntimeCheckMessageBoxHandlerForTesting(&AnswerAbort);
  EXPECT_EQ(Platform::IDABORT, Platform::RuntimeCheckMessageBox("the text", "the caption"));
  EXPECT_EQ("the text", seenText);
  EXPECT_EQ("the caption", seenCaption);

  // The setter returns the handler it replaces, so this restores the old one and proves which was
  // installed.
  EXPECT_EQ(&AnswerAbort, Platform::SetRuntimeCheckMessageBoxHandlerForTesting(previous));
  EXPECT_EQ(Platform::IDIGNORE, Platform::RuntimeCheckMessageBox("text", "caption"));
}
