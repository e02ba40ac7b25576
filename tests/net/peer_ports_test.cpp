// The ports test peers get: from a block of this process's own below the
// kernel's ephemeral range, never one another test process holds, and a
// peer whose port was taken after it was handed out still starts, on
// another one.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/free_port.h"
#include "support/peer_fixture.h"
#include "support/spawn.h"

namespace {

constexpr int kPortsPerRun = 20;

unsigned EphemeralStart() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  range >> low;
  return low;
}

std::set<std::uint16_t> HandOutPorts() {
  std::set<std::uint16_t> ports;
  for (int i = 0; i < kPortsPerRun; ++i) ports.insert(NetTest::FreePort());
  return ports;
}

// Prints ports this program hands out, for the test in the parent process.
TEST(FreePortChild, DISABLED_PrintPorts) {
  for (std::uint16_t port : HandOutPorts()) std::cout << "port " << port << "\n";
}

TEST(FreePortTest, PortsComeFromBelowTheEphemeralRangeAndNoOtherTestProcessGetsThem) {
  ASSERT_GE(EphemeralStart(), 10100u) << "this machine leaves no room below its ephemeral ports";
  const std::set<std::uint16_t> ours = HandOutPorts();
  EXPECT_EQ(ours.size(), static_cast<std::size_t>(kPortsPerRun));
  for (std::uint16_t port : ours) EXPECT_LT(port, EphemeralStart());

  const TestSupport::ProgramResult child = TestSupport::RunProgram(
      {"/proc/self/exe", "--gtest_filter=FreePortChild.DISABLED_PrintPorts", "--gtest_also_run_disabled_tests"});
  ASSERT_EQ(child.exitCode, 0) << child.output << child.errors;
  std::istringstream lines(child.output);
  std::set<std::uint16_t> theirs;
  for (std::string word; lines >> word;) {
    if (word != "port") continue;
    unsigned port = 0;
    lines >> port;
    theirs.insert(static_cast<std::uint16_t>(port));
  }
  EXPECT_EQ(theirs.size(), static_cast<std::size_t>(kPortsPerRun)) << child.output;
  for (std::uint16_t port : theirs) {
    EXPECT_LT(port, EphemeralStart());
    EXPECT_EQ(ours.count(port), 0u) << "port " << port << " was handed out to both processes";
  }
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Leaves 127.0.0.1:port in TIME_WAIT, as a peer that closed a connection
// first does; a plain bind of the port then fails for a minute.
void LeaveInTimeWait(std::uint16_t port) {
  const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = LoopbackAddress(port);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(server, 1), 0);
  const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const int accepted = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  ::close(accepted);
  char end;
  ASSERT_EQ(::recv(client, &end, 1, 0), 0);  // the server's close has arrived
  ::close(client);
  ::close(server);
}

bool PlainlyBindable(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(port);
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

TEST(FreePortTest, APortClosedConnectionsStillHoldIsNotHandedOut) {
  const std::uint16_t held = NetTest::FreePort();
  ASSERT_NO_FATAL_FAILURE(LeaveInTimeWait(held));
  ASSERT_FALSE(PlainlyBindable(held)) << "the port did not stay in TIME_WAIT";
  // More than a block's worth, so the hand-out comes round to the held port again.
  for (int i = 0; i < 120; ++i) {
    const std::uint16_t port = NetTest::FreePort();
    ASSERT_NE(port, held) << "handed out again after " << i << " others";
    EXPECT_TRUE(PlainlyBindable(port)) << port;
  }
}

// A socket bound to 127.0.0.1:port and not listening, as the local end of a
// client's connection would be.
class PortTaker {
 public:
  void Take(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = LoopbackAddress(port);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) taken_ = port;
  }
  ~PortTaker() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::uint16_t Taken() const { return taken_; }

 private:
  int fd_ = -1;
  std::uint16_t taken_ = 0;
};

// Takes the nth port FreePort hands out (1: the first) while the object lives.
class TakeNthPort {
 public:
  TakeNthPort(int nth, PortTaker& taker) {
    previous_ = NetTest::SetFreePortHookForTesting([this, nth, &taker](std::uint16_t port) {
      if (++handedOut_ == nth) taker.Take(port);
    });
  }
  ~TakeNthPort() { NetTest::SetFreePortHookForTesting(previous_); }

 private:
  NetTest::FreePortHook previous_;
  int handedOut_ = 0;
};

// The answer of a plain HTTP request on 127.0.0.1:port; empty when none.
std::string Exchange(std::uint16_t port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(port);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buffer[4096];
    for (ssize_t count; (count = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, count);
  }
  ::close(fd);
  return answer;
}

struct TakenPortCase {
  const char* name;
  int nth;  // which port handed out is taken
  // Starts the peer; its problem, and through port and request how to reach it.
  std::function<TestSupport::PeerProblem(std::unique_ptr<NetTest::Peer>& peer, std::uint16_t& port)> start;
  std::string request;
  std::string answered;  // a text in the peer's own answer
  friend void PrintTo(const TakenPortCase& c, std::ostream* out) { *out << c.name; }
};

TestSupport::PeerProblem StartNginx(std::unique_ptr<NetTest::Peer>& peer, std::uint16_t& port) {
  auto nginx = std::make_unique<NetTest::NginxPeer>();
  TestSupport::PeerProblem problem = nginx->Start();
  port = nginx->HttpPort();
  peer = std::move(nginx);
  return problem;
}

TestSupport::PeerProblem StartTinyproxy(std::unique_ptr<NetTest::Peer>& peer, std::uint16_t& port) {
  auto tinyproxy = std::make_unique<NetTest::TinyproxyPeer>();
  TestSupport::PeerProblem problem = tinyproxy->Start("user", "pass");
  port = tinyproxy->Port();
  peer = std::move(tinyproxy);
  return problem;
}

class TakenPortTest : public ::testing::TestWithParam<TakenPortCase> {};

TEST_P(TakenPortTest, ThePeerStartsOnAnotherPort) {
  PortTaker taker;
  std::unique_ptr<NetTest::Peer> peer;
  std::uint16_t port = 0;
  {
    TakeNthPort take(GetParam().nth, taker);
    ORVA_REQUIRE_PEER(GetParam().start(peer, port));
  }
  ASSERT_NE(taker.Taken(), 0) << "no port was taken";
  EXPECT_TRUE(peer->Running());
  EXPECT_NE(port, taker.Taken());
  const std::string answer = Exchange(port, GetParam().request);
  EXPECT_NE(answer.find(GetParam().answered), std::string::npos) << answer;
}

INSTANTIATE_TEST_SUITE_P(
    Peers, TakenPortTest,
    ::testing::Values(
        TakenPortCase{"NginxHttpsPort", 1, StartNginx, "GET /echo HTTP/1.0\r\n\r\n", "method=GET"},
        TakenPortCase{"NginxHttpPort", 2, StartNginx, "GET /echo HTTP/1.0\r\n\r\n", "method=GET"},
        TakenPortCase{"Tinyproxy", 1, StartTinyproxy, "GET http://origin.test/ HTTP/1.0\r\n\r\n", "tinyproxy"}),
    [](const ::testing::TestParamInfo<TakenPortCase>& info) { return std::string(info.param.name); });

}  // namespace
