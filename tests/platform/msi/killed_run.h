#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/spawn.h"

// A run of the installer engine killed at a gate: a disabled test of this
// program, started by name in a child, calls ReachGateAndWait at its gate;
// the parent kills it there.
namespace EngineTest {

// Where the child tells it has reached its gate.
inline constexpr int kGateFd = 3;

// Tells the parent, then waits to be killed.
[[noreturn]] inline void ReachGateAndWait() {
  const char reached = 'r';
  if (::write(kGateFd, &reached, 1) != 1) ::_exit(3);
  for (;;) ::pause();
}

// Runs the disabled test of this program with the environment added, kills
// it once it reaches its gate and waits for it; false when it ended before.
inline bool KillChildAtItsGate(const std::string& test, const std::vector<std::string>& environment) {
  int reached[2];
  if (::pipe2(reached, O_CLOEXEC) != 0) return false;
  TestSupport::SpawnOptions options;
  options.environment = environment;
  options.descriptors = {{reached[1], kGateFd}};
  options.quiet = false;
  const pid_t child = TestSupport::SpawnProgram(
      {"/proc/self/exe", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests"}, options);
  ::close(reached[1]);
  // The bound only guards against a child that hangs before its gate.
  pollfd ready{reached[0], POLLIN, 0};
  char byte = 0;
  const bool atGate = child > 0 && ::poll(&ready, 1, 120000) == 1 && ::read(reached[0], &byte, 1) == 1;
  ::close(reached[0]);
  if (child > 0) {
    ::kill(child, SIGKILL);
    TestSupport::WaitProgram(child);
  }
  return atGate;
}

}  // namespace EngineTest
