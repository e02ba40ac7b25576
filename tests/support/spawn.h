#pragma once

// Running other programs from tests with posix_spawn (never fork in a
// process that may have threads): from an argument vector, no shell.
//
// Every program started here ends with the test that started it, however the
// test ends (its time-out, a kill, a crash): the program is started through
// a small launcher (support/launcher) that asks the kernel to signal it when
// the starting thread ends, then becomes the program. So start a program
// from a thread that lives as long as the program is needed; the tests'
// own thread does.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport {

struct SpawnOptions {
  std::string folder;                    // working folder; empty: the current one
  std::vector<std::string> environment;  // "NAME=value" added in front of ours
  bool quiet = true;                     // standard output and error to /dev/null
  // Descriptors of this process given to the program as {ours, its number}.
  std::vector<std::pair<int, int>> descriptors;
  // What the program gets when the starting thread ends.
  int parentDeathSignal = SIGKILL;
};

// Starts the program (arguments[0], looked up on PATH when it has no slash;
// "/proc/self/exe" is this test program); -1 when it cannot be started.
pid_t SpawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

// Waits for the child: its exit code, -1 when it did not exit normally.
int WaitProgram(pid_t pid);

// Waits for the child up to `limit` (stretched by the build's factor,
// time_bounds.h): its exit code; a child still running
// then is killed, and -1, as for one that did not exit normally.
int WaitProgramFor(pid_t pid, std::chrono::milliseconds limit);

struct ProgramResult {
  int exitCode = -1;   // -1: did not start or did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
  bool Succeeded() const { return exitCode == 0; }
  // "<program> exited with N: <errors>" for messages.
  std::string Describe(const std::vector<std::string>& arguments) const;
};

// Runs the program to its end, keeping what it prints.
ProgramResult RunProgram(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

}  // namespace TestSupport
