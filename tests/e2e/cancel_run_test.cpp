// SIGINT and SIGTERM during an unattended run cancel it through the run's
// own cancellation. The prerequisite of the sample set is replaced by a
// signed shell that says through a FIFO that it runs and then blocks on
// another FIFO, so the signal comes while a child of the run is running,
// and the run must end it, roll back and report the cancellation.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/program_run.h"
#include "support/sample_variant.h"
#include "support/sample_set.h"

namespace {

using E2E::ProgramRun;
using TestSupport::SampleVariant;

constexpr int kWaitMs = 120000;

// Waits for the fd to become readable or the process to end, whichever
// comes first: true for the fd.
bool ReadableBeforeExit(int fd, int pidfd) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {pidfd, POLLIN, 0}};
  return ::poll(fds, 2, kWaitMs) > 0 && (fds[0].revents & POLLIN) != 0;
}

// The exit code once the process ends (within the wait), else -1 after
// killing it.
int ExitCode(pid_t pid, int pidfd) {
  pollfd fds[1] = {{pidfd, POLLIN, 0}};
  if (::poll(fds, 1, kWaitMs) <= 0) ::kill(pid, SIGKILL);
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

struct SignalCase {
  int signal;
  const char* logged;
};

class CancelRun : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CancelRun, WhileAPrerequisiteRunsEndsCanceledWithNothingInstalled) {
  ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
  ProgramRun run;
  ASSERT_TRUE(run.TrustSamplesCa());
  const std::string started = run.Path("started.fifo");
  const std::string hold = run.Path("hold.fifo");
  ASSERT_EQ(::mkfifo(started.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
  const SampleVariant set(run.Path("set"));
  set.HoldPrerequisite(started, hold);

  const int startedFd = ::open(started.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(startedFd, 0);
  const std::string report = run.Path("report.txt");
  const pid_t pid = run.Spawn({"--quiet", "--installation-files=" + set.Folder(), "--reg-token=T",
                               "--reg-address=https://cloud.test", "--report-file=" + report});
  ASSERT_GT(pid, 0);
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  ASSERT_GE(pidfd, 0);

  const bool childRuns = ReadableBeforeExit(startedFd, pidfd);
  if (childRuns) ::kill(pid, GetParam().signal);
  const int exitCode = ExitCode(pid, pidfd);
  ::close(pidfd);
  ::close(startedFd);
  ASSERT_TRUE(childRuns) << "the run ended before its prerequisite ran:\n" << run.Log();

  EXPECT_EQ(exitCode, 0x25) << run.Log();  // 0x624E25, operation cancelled; the report names 0x627539
  const std::string log = run.Log();
  EXPECT_NE(log.find(GetParam().logged), std::string::npos) << log;
  EXPECT_NE(log.find("Operation 'InstallPrerequisiteOperation' cancelled."), std::string::npos) << log;
  EXPECT_EQ(log.find("Operation 'InstallMsiOperation' has started."), std::string::npos) << log;
  EXPECT_NE(TestSupport::ReadFile(report).find("[Result] Canceled [Code] 6452537 "), std::string::npos)
      << TestSupport::ReadFile(report);
  EXPECT_EQ(run.Products(), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, CancelRun,
                         ::testing::Values(SignalCase{SIGINT, "Interrupted: cancelling the run."},
                                           SignalCase{SIGTERM, "Terminated: cancelling the run."}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.signal == SIGINT ? "Interrupt" : "Terminate");
                         });

}  // namespace
