// The peers a test starts end when the test program ends, however it ends: a
// test program killed while its Xvfb and nginx run leaves neither running.
// The test runs this program again on the disabled test below, which starts
// both, says their processes through a FIFO and waits to be killed.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/file_text.h"
#include "support/peer_fixture.h"
#include "support/spawn.h"
#include "support/temp_folder.h"
#include "support/xvfb_fixture.h"

namespace {

constexpr char kPidsFifo[] = "ORVA_PEER_PIDS_FIFO";
constexpr int kBoundMs = 30000;

TEST(PeersOfAKilledTest, DISABLED_HoldXvfbAndNginx) {
  const char* fifo = std::getenv(kPidsFifo);
  ASSERT_NE(fifo, nullptr);
  TestSupport::XvfbServer xvfb;
  ORVA_REQUIRE_PEER(xvfb.Start(96));
  NetTest::NginxPeer nginx;
  ORVA_REQUIRE_PEER(nginx.Start());
  TestSupport::WriteFile(fifo, std::to_string(xvfb.Pid()) + " " + std::to_string(nginx.Pid()) + "\n");
  for (;;) ::pause();
}

// A process that is not our child, by a descriptor that stays its own.
int OpenProcess(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

bool EndsWithin(int pidfd, int milliseconds) {
  pollfd wait{pidfd, POLLIN, 0};
  return ::poll(&wait, 1, milliseconds) > 0;
}

TEST(PeersOfAKilledTest, EndWithIt) {
  ORVA_REQUIRE_PEER(TestSupport::RequirePrograms({"Xvfb", "nginx"}));
  ORVA_REQUIRE_PEER(NetTest::TestCa::Problem());
  TestSupport::TempFolder folder("orva-peers");
  const std::string fifo = folder.Path("pids.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int pidsFd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(pidsFd, 0);

  TestSupport::SpawnOptions options;
  options.environment = {std::string(kPidsFifo) + "=" + fifo};
  const pid_t test = TestSupport::SpawnProgram(
      {"/proc/self/exe", "--gtest_filter=PeersOfAKilledTest.DISABLED_HoldXvfbAndNginx",
       "--gtest_also_run_disabled_tests"},
      options);
  ASSERT_GT(test, 0);
  const int testFd = OpenProcess(test);
  pollfd fds[2] = {{pidsFd, POLLIN, 0}, {testFd, POLLIN, 0}};
  std::string said;
  while (said.find('\n') == std::string::npos && ::poll(fds, 2, kBoundMs) > 0 && (fds[0].revents & POLLIN)) {
    char buffer[64];
    const ssize_t got = ::read(pidsFd, buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pidsFd);
  pid_t xvfb = -1, nginx = -1;
  std::istringstream(said) >> xvfb >> nginx;
  const int xvfbFd = xvfb > 0 ? OpenProcess(xvfb) : -1;
  const int nginxFd = nginx > 0 ? OpenProcess(nginx) : -1;

  ::kill(test, SIGKILL);
  ::waitpid(test, nullptr, 0);
  ::close(testFd);
  ASSERT_GE(xvfbFd, 0) << "the test program said no Xvfb: '" << said << "'";
  ASSERT_GE(nginxFd, 0) << "the test program said no nginx: '" << said << "'";

  for (const auto& [name, pidfd] : {std::pair{"Xvfb", xvfbFd}, std::pair{"nginx", nginxFd}}) {
    const bool ended = EndsWithin(pidfd, kBoundMs);
    EXPECT_TRUE(ended) << name << " runs on after the test program that started it was killed";
    if (!ended) ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
    ::close(pidfd);
  }
}

}  // namespace
