/*
 * Starts programs through the launcher and collects their exit codes. Spawn() does the work for
 * both public ways in: SpawnProgram() returns the process id, which the caller later passes to one
 * of the wait functions, and RunProgram() waits itself and reads the output back from files. A
 * failed start is a pid of -1, which the wait functions turn into exit code -1, so callers need
 * not check in between.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/build_paths.h"
#include "support/file_text.h"
#include "support/peers.h"
#include "support/temp_folder.h"
#include "support/time_bounds.h"

extern char** environ;

namespace TestSupport {
namespace {

// The file to run: found on PATH like posix_spawnp, this process's own
// files where it names itself (the launcher is another process).
std::string ProgramFile(const std::string& name) {
  constexpr char kSelf[] = "/proc/self/";
  std::string file = FindProgram(name);
  // In process 1234, "/proc/self/exe" becomes "/proc/1234/exe". Left as it was, the path would
  // name the launcher once the launcher opened it.
  if (file.rfind(kSelf, 0) == 0) file.replace(0, sizeof kSelf - 1, "/proc/" + std::to_string(::getpid()) + "/");
  return file;
}

// With outputFolder, standard output and error go to its files "out" and "err".
pid_t Spawn(const std::vector<std::string>& arguments, const SpawnOptions& options, const TempFolder* outputFolder) {
  if (arguments.empty()) return -1;
  const std::string program = ProgramFile(arguments.front());
  if (program.empty()) return -1;
  const std::string launcher = ParentBoundLauncher();
  const std::string parent = std::to_string(::getpid());
  const std::string signal = std::to_string(options.parentDeathSignal);
  // The launcher receives our process id, the signal and the file to run, followed by the
  // program's own argument list including its name. The pointers refer to local strings and to the
  // caller's vectors, which outlive the posix_spawn call.
  std::vector<char*> argv = {const_cast<char*>(launcher.c_str()), const_cast<char*>(parent.c_str()),
                             const_cast<char*>(signal.c_str()), const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Placed ahead of the inherited variables because getenv returns the first match, so these
  // override ours of the same name.
  for (const std::string& variable : options.environment) envp.push_back(const_cast<char*>(variable.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::string out, err;
  if (outputFolder != nullptr) {
    out = outputFolder->Path("out");
    err = outputFolder->Path("err");
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  } else if (options.quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // File actions run in the order added, so a descriptor mapped to 1 or 2 here replaces the
  // redirection above.
  for (const auto& [ours, theirs] : options.descriptors) posix_spawn_file_actions_adddup2(&actions, ours, theirs);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  pid_t pid = -1;
  // Success means that the launcher was started; whether it could become the program shows only in
  // the exit code.
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

pid_t SpawnProgram(const std::vector<std::string>& arguments, const SpawnOptions& options) {
  return Spawn(arguments, options, nullptr);
}

int WaitProgram(pid_t pid) {
  int status = 0;
  // The pid check matters: waitpid would take -1 as any child and 0 as any in our process group.
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

int WaitProgramFor(pid_t pid, std::chrono::milliseconds limit) {
  if (pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + Scaled(limit);
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // The blocking wait after the kill reaps the child, so that no zombie stays behind.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramResult RunProgram(const std::vector<std::string>& arguments, const SpawnOptions& options) {
  // Output goes to files rather than pipes, so a program that prints a lot cannot block while we
  // wait for it to end.
  TempFolder scratch("orva-run");
  ProgramResult result;
  result.exitCode = WaitProgram(Spawn(arguments, options, &scratch));
  result.output = ReadFile(scratch.Path("out"));
  result.errors = ReadFile(scratch.Path("err"));
  return result;
}

std::string ProgramResult::Describe(const std::vector<std::string>& arguments) const {
  std::string text = arguments.empty() ? std::string("(nothing)") : arguments.front();
  text += exitCode < 0 ? " did not start or was killed" : " exited with " + std::to_string(exitCode);
  // Standard output is quoted only when standard error is empty, and at most 2000 bytes of it.
  const std::string& said = errors.empty() ? output : errors;
  if (!said.empty()) text += ": " + said.substr(0, 2000);
  return text;
}

}  // namespace TestSupport
