/*
 * Runs one Xvfb process and learns its display name over a pipe. Start passes the write end to the
 * child, waits for a number ended by a newline and keeps it as ":N"; a failure comes back as a
 * filled PeerProblem. Stop terminates and reaps the process, and Start uses it too when no number
 * arrives.
 */
#include "support/xvfb_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/spawn.h"

namespace TestSupport {

namespace {
constexpr int kDisplayFd = 3;
constexpr int kStartMs = 10000;
}  // namespace

PeerProblem XvfbServer::Start(std::int32_t dpi) {
  const std::string program = FindProgram("Xvfb");
  if (program.empty()) return {"Xvfb", "program not found on PATH"};
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return {"Xvfb", "cannot make a pipe"};
  // Xvfb writes the display number it chose to this descriptor once it
  // accepts connections.
  std::vector<std::string> arguments = {program, "-displayfd", std::to_string(kDisplayFd), "-nolisten", "tcp",
                                        "-noreset", "-screen", "0", "1280x1024x24", "-dpi", std::to_string(dpi)};
  SpawnOptions options;
  options.descriptors = {{fds[1], kDisplayFd}};
  // Xvfb removes its lock and socket files on SIGTERM, not on SIGKILL.
  options.parentDeathSignal = SIGTERM;
  // The parent closes its own write end right after this; were it left open, an Xvfb that died
  // early would cause no end of file and the poll would run to its limit.
  pid_ = SpawnProgram(arguments, options);
  ::close(fds[1]);
  if (pid_ <= 0) {
    ::close(fds[0]);
    pid_ = -1;
    return {"Xvfb", "cannot start " + program};
  }
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  // The number may come in pieces: "9" and then "9\n" give ":99".
  while (number.find('\n') == std::string::npos && ::poll(&wait, 1, kStartMs) > 0) {
    char buffer[32];
    ssize_t got = ::read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Stop();
    return {"Xvfb", "did not report a display within ten seconds"};
  }
  display_ = ":" + number.substr(0, number.find('\n'));
  return {};
}

void XvfbServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  display_.clear();
}

}  // namespace TestSupport
