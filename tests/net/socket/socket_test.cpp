/*
 * Runs the socket classes against real loopback connections and checks address resolution,
 * comparison and adapter listing. Listener plays the peer: a test connects to its port, accepts
 * the other end as a raw descriptor and drives that end with plain send, recv and shutdown. The
 * interruptible socket is built on a descriptor taken from a connected TCPSocket, and its test
 * uses a second thread that must be asleep in Receive before the interrupt is sent.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "net/socket/interruptible_socket.h"
#include "net/socket/local_host.h"
#include "net/socket/socket_address.h"
#include "net/socket/tcp_socket.h"
#include "support/peer_fixture.h"
#include "support/thread_state.h"

namespace {

// A listening socket on 127.0.0.1 with the given backlog.
class Listener {
 public:
  explicit Listener(int backlog = 8) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, backlog);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    // Port 0 in the zeroed address made the kernel choose a free port at bind; getsockname has
    // since written that port into address.
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    for (int fd : accepted_) ::close(fd);
    ::close(fd_);
  }
  // Blocks until a client has connected. The descriptor stays owned by the Listener, whose
  // destructor closes it, so callers must not close it.
  int Accept() {
    const int fd = ::accept(fd_, nullptr, nullptr);
    accepted_.push_back(fd);
    return fd;
  }
  std::uint16_t Port() const { return port_; }

 private:
  int fd_;
  std::uint16_t port_ = 0;
  std::vector<int> accepted_;
};

TEST(TCPSocket, ConnectsOrLeavesNoDescriptor) {
  Listener listener;
  struct Case {
    const char* name;
    std::string host;
    unsigned port;
    std::uint32_t timeout;
    bool connected;
  };
  // A time-out of 0 selects the blocking connect. Failures show up as kNoSocket in the constructed
  // object, not as an exception.
  const std::vector<Case> cases = {
      {"listening, blocking", "127.0.0.1", listener.Port(), 0, true},
      {"listening, with time-out", "127.0.0.1", listener.Port(), 2000, true},
      {"refused, blocking", "127.0.0.1", NetTest::FreePort(), 0, false},
      {"refused, with time-out", "127.0.0.1", NetTest::FreePort(), 2000, false},
      {"does not resolve", "name.invalid", 80, 100, false},
  };
  for (const Case& c : cases) {
    TCPSocket socket(c.host, c.port, c.timeout);
    EXPECT_EQ(socket.GetSocket().Descriptor() != Network::kNoSocket, c.connected) << c.name;
    EXPECT_EQ(socket.GetCapabilityFlags(), 0);
    EXPECT_FALSE(socket.Interrupt());
  }
}

TEST(TCPSocket, TimesOutWhenNobodyAnswers) {
  // A full accept queue drops further connection attempts.
  Listener listener(0);
  std::vector<std::unique_ptr<TCPSocket>> fillers;
  // Nobody calls Accept, so these connections stay queued. On Linux a backlog of 0 still holds
  // one, so two attempts are enough to fill the queue before the late one.
  for (int i = 0; i < 2; ++i) fillers.push_back(std::make_unique<TCPSocket>("127.0.0.1", listener.Port(), 100));
  TCPSocket late("127.0.0.1", listener.Port(), 200);
  EXPECT_EQ(late.GetSocket().Descriptor(), Network::kNoSocket);
}

TEST(TCPSocket, SendsAndReceivesUntilBuffersAreFull) {
  Listener listener;
  TCPSocket socket("127.0.0.1", listener.Port(), 2000);
  const int peer = listener.Accept();
  ASSERT_TRUE(socket.Send("ab", 2, "cd", 2, "e", 1));
  char got[5];
  // MSG_WAITALL waits for all five bytes, however the three buffers were split on the way.
  ASSERT_EQ(::recv(peer, got, 5, MSG_WAITALL), 5);
  EXPECT_EQ(std::string(got, 5), "abcde");
  ASSERT_EQ(::send(peer, "12345", 5, 0), 5);
  char first[2], second[2];
  // The two buffers are filled in order and take four of the five bytes; the "5" stays for the
  // receive below.
  EXPECT_EQ(socket.Receive(first, 2, second, 2), 4u);
  EXPECT_EQ(std::string(first, 2) + std::string(second, 2), "1234");
  // The peer closing makes the receive return what came.
  ::shutdown(peer, SHUT_WR);
  char rest[4];
  EXPECT_EQ(socket.Receive(rest, 4), 1u);
}

TEST(InterruptibleSocket, InterruptEndsAWaitingReceiveAtOnce) {
  Listener listener;
  TCPSocket tcp("127.0.0.1", listener.Port(), 2000);
  const int peer = listener.Accept();
  // The number is kept because the test polls the descriptor directly further down.
  const auto descriptor = tcp.TakeDescriptor();
  auto socket = Network::CreateInterruptibleSocket(descriptor);
  EXPECT_EQ(socket->GetCapabilityFlags(), 2);
  EXPECT_EQ(Network::LiveInterruptibleSockets(), 1u);
  ASSERT_EQ(::send(peer, "xy", 2, 0), 2);
  char buffer[8];
  // With true as the last argument the receive ends at the first data. Without it, as in the
  // reader thread, it goes on waiting for the full 8 bytes.
  EXPECT_EQ(socket->Receive(buffer, 8, nullptr, 0, true), 2u);  // partial: the first data

  // Read here while the reader may still write it.
  std::atomic<std::uint32_t> received{99};
  std::atomic<pid_t> readerThread{0};
  std::thread reader([&] {
    readerThread = TestSupport::CurrentThreadId();
    received = socket->Receive(buffer, 8);
  });
  // Interrupt only once the reader sleeps in the kernel, inside its wait.
  while (readerThread == 0) std::this_thread::yield();
  ASSERT_TRUE(TestSupport::WaitUntilThreadSleeps(readerThread));
  EXPECT_EQ(received.load(), 99u);
  EXPECT_TRUE(socket->Interrupt());
  reader.join();
  EXPECT_EQ(received.load(), 0u);
  // Data already there still arrives; a call that would wait returns at once.
  ASSERT_EQ(::send(peer, "z", 1, 0), 1);
  // Waits until the byte has reached this end. After the interrupt Receive no longer waits, so
  // without the poll it could return 0 before the byte arrives.
  pollfd readable = {static_cast<int>(descriptor), POLLIN, 0};
  ASSERT_EQ(::poll(&readable, 1, 5000), 1);
  EXPECT_EQ(socket->Receive(buffer, 1), 1u);
  // The interrupt lasts: with the buffer empty again, this call returns 0 where it would otherwise
  // block.
  EXPECT_EQ(socket->Receive(buffer, 1), 0u);
  EXPECT_TRUE(socket->Send("", 0, "", 0));
  socket.reset();
  EXPECT_EQ(Network::LiveInterruptibleSockets(), 0u);
}

TEST(InterruptibleSocket, PeerClosingEndsTheReceiveWithZero) {
  Listener listener;
  TCPSocket tcp("127.0.0.1", listener.Port(), 2000);
  const int peer = listener.Accept();
  auto socket = Network::CreateInterruptibleSocket(tcp.TakeDescriptor());
  ASSERT_TRUE(socket->Send("ping", 4));
  ASSERT_EQ(::send(peer, "ab", 2, 0), 2);
  ::shutdown(peer, SHUT_WR);
  char buffer[8];
  // Two bytes came before the peer closed, but a full 8 were asked for, so the result is 0.
  // TCPSocket differs here and returns the count of what came.
  EXPECT_EQ(socket->Receive(buffer, 8), 0u);
}

TEST(SocketAddress, LoopbackAndResolution) {
  Network::AddressList list;
  EXPECT_FALSE(list.Resolve("", 0, 0, 0, 0));
  EXPECT_EQ(list.Size(), 0u);
  ASSERT_TRUE(list.Resolve("localhost", 0, 1, 0, 443));
  for (const Network::SocketAddress& address : list.Addresses()) {
    EXPECT_TRUE(address.IsLoopback());
    // Bytes 2 and 3 hold the port in network order, high byte first: 443 is 1 * 256 + 187.
    EXPECT_EQ(address.bytes[2] * 256 + address.bytes[3], 443);
  }
  struct Case {
    const char* host;
    bool loopback;
  };
  for (const Case& c : {Case{"127.0.0.1", true}, Case{"127.0.0.2", false}, Case{"::1", true},
                        Case{"::ffff:127.0.0.1", true}, Case{"::ffff:127.0.0.2", false}}) {
    Network::AddressList one;
    ASSERT_TRUE(one.Resolve(c.host, 0, 0, 0, 0)) << c.host;
    EXPECT_EQ(one[0].IsLoopback(), c.loopback) << c.host;
  }
}

TEST(SocketAddress, MaskToPrefixLength) {
  struct Case {
    const char* mask;
    std::uint8_t prefix;
  };
  for (const Case& c : {Case{"255.255.255.0", 24}, Case{"0.0.0.0", 0}, Case{"255.255.255.255", 32},
                        Case{"255.255.128.0", 17}, Case{"255.0.255.0", 255}}) {
    EXPECT_EQ(Network::MaskToPrefixLength(inet_addr(c.mask)), c.prefix) << c.mask;
  }
}

TEST(NetworkAdapters, LoopbackAdapterIsNeverListed) {
  std::vector<Network::NetworkAdapter> adapters;
  ASSERT_TRUE(Network::GetNetworkAdapters(adapters, 0, 0));
  for (const Network::NetworkAdapter& adapter : adapters) {
    // On a host with no other adapter the list may be empty; the call must still succeed, and the
    // loop then checks nothing.
    for (const Network::AdapterAddress& address : adapter.addresses) EXPECT_FALSE(address.address.IsLoopback());
  }
  EXPECT_TRUE(Network::IsLocalAddress(L"localhost"));
  // A name that does not resolve counts as not local.
  EXPECT_FALSE(Network::IsLocalAddress(L"name.invalid"));
}

TEST(SameAddress, ComparesFamilyPortAndAddress) {
  Network::AddressList a, b, c;
  ASSERT_TRUE(a.Resolve("127.0.0.1", 0, 1, 0, 80));
  ASSERT_TRUE(b.Resolve("127.0.0.1", 0, 1, 0, 80));
  ASSERT_TRUE(c.Resolve("127.0.0.1", 0, 1, 0, 81));
  EXPECT_TRUE(Network::SameAddress(a[0], b[0]));
  EXPECT_FALSE(Network::SameAddress(a[0], c[0]));
  // Two default-constructed addresses are equal to each other, but not to a resolved one.
  EXPECT_TRUE(Network::SameAddress(Network::SocketAddress(), Network::SocketAddress()));
  EXPECT_FALSE(Network::SameAddress(a[0], Network::SocketAddress()));
}

}  // namespace
