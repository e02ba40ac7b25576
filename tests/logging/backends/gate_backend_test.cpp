/*
 * Tests the UDP gate backend over real loopback sockets, with a local socket playing the remote
 * collector. Records sent through a gate are read back as datagrams and checked field by field. In
 * filter mode the collector first receives a greeting, learns the gate's port from it and answers
 * with lists that decide which records pass. Tests without a usable answer install a fake clock,
 * so the gate's wait costs no real time. The manager tests then show that level and existence
 * questions reach the same list.
 */
#include "logging/backends/gate_backend.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "logging/config/channel_config.h"
#include "logging/record/log_record.h"
#include "support/logging_test_support.h"

namespace {

using namespace LoggingTest;

// A UDP socket on the loopback standing for the collector.
class Collector {
 public:
  // The port is left at 0 for the bind, so the system picks a free one, and getsockname reads it
  // back. Several collectors can therefore exist side by side.
  Collector() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    const timeval timeout{10, 0};  // a lost datagram fails the test instead of hanging it
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~Collector() { ::close(fd_); }

  std::uint16_t port() const { return port_; }
  // The next datagram; its sender's port in `from`.
  std::string Receive(std::uint16_t* from = nullptr) {
    // Larger than any UDP payload, so a datagram that is too long shows its true size instead of
    // being cut here.
    char buffer[70000];
    sockaddr_in sender{};
    socklen_t length = sizeof sender;
    const ssize_t size = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length);
    if (from) *from = ntohs(sender.sin_port);
    // A timeout yields an empty string, and the sender's port stays 0.
    return size < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(size));
  }
  bool NothingWaiting() {
    char byte;
    return ::recv(fd_, &byte, 1, MSG_DONTWAIT | MSG_PEEK) < 0;
  }
  // Sends from the bound socket, so the receiver sees this collector's own port as the source. The
  // gate tells collectors apart by it.
  void SendTo(std::uint16_t port, const std::string& data) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    ::sendto(fd_, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }

 private:
  int fd_;
  std::uint16_t port_ = 0;
};

// Reads a little-endian word from its highest byte down: 08 00 00 00 gives 8. The cast keeps bytes
// above 127 from being sign-extended. The caller must make sure that four bytes follow the
// position.
std::uint32_t Get32(const std::string& data, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
  return value;
}

// The inverse of Get32: the lowest byte comes first.
std::string Le32(std::uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out;
}

// A filter-list datagram with entries (channel, level, default-entry flag).
struct Entry {
  std::string name;
  std::int32_t level;
  bool isDefault = false;
  // Travels inside the entry's config; false stops a channel even if its level would let the
  // record through.
  bool enabled = true;
};
// Builds a 12-byte header of magic, a zero word and the entry count, then for each entry its name,
// a flags word with bit 0 marking the default entry, and a serialized config. The null config
// serves as the carrier of level and enabled state.
std::string FilterList(const char* magic, const std::vector<Entry>& entries) {
  std::string out = std::string(magic, 4) + Le32(0) + Le32(static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    Logging::WriteConfigValue(out, entry.name);
    Logging::WriteConfigValue(out, static_cast<std::uint32_t>(entry.isDefault ? 1 : 0));
    Logging::NullConfig config;
    config.level = entry.level;
    config.enabled = entry.enabled;
    config.Serialize(out);
  }
  return out;
}

// Ticks that move on at every reading, so that waits end without sleeping.
class RunningClock : public Platform::Clock {
 public:
  // Installs itself for the whole process, so only one may live at a time. The tests declare it
  // after the gate; it is therefore destroyed first, and the real clock is back when the gate
  // closes.
  RunningClock() { Platform::SetClockForTesting(this); }
  ~RunningClock() override { Platform::SetClockForTesting(nullptr); }
  // A hundred readings pass five seconds. The counter is atomic so that readings from several
  // threads do not race.
  std::uint64_t TickMs() override { return tick_ += 50; }
  std::int64_t SystemTimeNs() override { return 1709812800LL * 1000000000; }

 private:
  std::atomic<std::uint64_t> tick_{0};
};

class GateBackendTest : public ManagerTest {
 protected:
  // Port 0 selects the fixture's collector. A test that wants an invalid port must therefore pass
  // a nonzero value whose low 16 bits are zero.
  std::int32_t Open(Logging::GateBackend& gate, bool filter, std::uint32_t port = 0) {
    Logging::GateConfig config;
    config.server = "127.0.0.1";
    config.port = port ? port : collector.port();
    config.filter = filter;
    // The gate's own level lets through all that these tests send, which leaves the decision to
    // the filter list.
    config.level = Logging::DEBUG_TRACE;
    return gate.SetConfig("gate", config);
  }
  void Send(Logging::GateBackend& gate, const char* channel, std::int32_t level, const std::string& text,
            bool selfTrace = false) {
    Logging::LogRecord record(channel, level, text.data(), static_cast<std::uint32_t>(text.size()));
    if (selfTrace) record.SetSelfTraced();
    // The filter is asked before the write, so a refused record never reaches Write and no
    // datagram is expected for it.
    if (!gate.IsFiltered(record)) gate.Write(record);
  }
  // Opens a filtering gate and answers its greeting with the datagrams.
  void Greet(Logging::GateBackend& gate, const std::vector<std::string>& answers) {
    ASSERT_EQ(Open(gate, true), Logging::LOGGING_RC_NOERROR);
    std::uint16_t gatePort = 0;
    // The greeting must be taken off the queue first: it tells which port to answer, and left
    // there it would be mistaken for the first record.
    const std::string greeting = collector.Receive(&gatePort);
    ASSERT_EQ(greeting, std::string("GpSg") + Le32(8));
    for (const std::string& answer : answers) collector.SendTo(gatePort, answer);
  }
  // The texts of the records that arrived, in order.
  std::string Text(const std::string& datagram) { return datagram.substr(68, Get32(datagram, 32) - 68); }

  Collector collector;
};

TEST_F(GateBackendTest, RecordDatagramLayout) {
  Logging::GateBackend gate;
  ASSERT_EQ(Open(gate, false), Logging::LOGGING_RC_NOERROR);
  Send(gate, "net", Logging::WARNING, "hello");
  std::uint16_t from = 0;
  const std::string datagram = collector.Receive(&from);
  // 68 bytes of header, "hello" with its NUL up to 74, then "net" with its NUL up to 78.
  ASSERT_EQ(datagram.size(), 69u + 5 + 3 + 1);
  EXPECT_EQ(datagram.substr(0, 4), "NpSg");
  EXPECT_EQ(Get32(datagram, 4), datagram.size());
  EXPECT_EQ(Get32(datagram, 8), 1u);
  EXPECT_EQ(Get32(datagram, 12), static_cast<std::uint32_t>(Logging::WARNING));
  // These two words are offsets from the start of the datagram: 73 is where the text ends, on its
  // NUL, and 74 is where the channel name begins.
  EXPECT_EQ(Get32(datagram, 32), 68u + 5);
  EXPECT_EQ(Get32(datagram, 36), 69u + 5);
  // The field at 40 fills the 28 bytes up to the text at 68; its last byte must be a terminator.
  EXPECT_EQ(datagram[40 + 27], '\0');
  EXPECT_EQ(datagram.substr(68, 6), std::string("hello\0", 6));
  EXPECT_EQ(datagram.substr(74), std::string("net\0", 4));
  EXPECT_GE(from, Logging::GateBackend::DEFAULT_FIRST_PORT);
  EXPECT_LT(from, Logging::GateBackend::DEFAULT_END_PORT);
  Send(gate, "debugger", Logging::WARNING, "to the default");  // the default channel goes without its name
  const std::string second = collector.Receive();
  EXPECT_EQ(Get32(second, 8), 2u);
  // An empty name still has its NUL, so one byte is left after the text.
  EXPECT_EQ(second.substr(Get32(second, 36)), std::string("\0", 1));
  std::uint32_t serial = 0;
  EXPECT_EQ(gate.GetDWordProperty("serial", serial), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(serial, 2u);
}

TEST_F(GateBackendTest, LongLinesAreCutToTheLargestDatagram) {
  Logging::GateBackend gate;
  ASSERT_EQ(Open(gate, false), Logging::LOGGING_RC_NOERROR);
  Send(gate, "net", Logging::INFORMATION, std::string(20000, 'x'));
  const std::string datagram = collector.Receive();
  EXPECT_EQ(datagram.size(), 16384u);
  EXPECT_EQ(Get32(datagram, 4), 16384u);
  // The text alone gives way: 16384 less 68 of header, 1 for its NUL and 4 for "net" with its NUL
  // leaves 16311 characters.
  EXPECT_EQ(Get32(datagram, 32), 68u + 16311);
}

TEST_F(GateBackendTest, InvalidSettingsAndBusyPorts) {
  Logging::GateBackend gate;
  EXPECT_EQ(Open(gate, false, 0xFFFF0000), Logging::LOGGING_RC_INVALID_PARAM);  // low 16 bits: port 0
  Logging::GateConfig noServer;
  // The port is set so that the missing server is the only reason for refusal.
  noServer.port = 5;
  EXPECT_EQ(gate.SetConfig("gate", noServer), Logging::LOGGING_RC_INVALID_PARAM);

  // Every port of the range in use: the collector holds the only one.
  Collector holder;
  // The range excludes its end, so this gate may try just the one port that the holder has bound.
  Logging::GateBackend busy(holder.port(), holder.port() + 1u);
  EXPECT_EQ(Open(busy, false), Logging::LOGGING_RC_INTERNAL);
}

TEST_F(GateBackendTest, FilterListDecidesPerChannel) {
  Logging::GateBackend gate;
  // The list arrives in two datagrams and entries of both must be in force: "net" from the first,
  // "main" and "off" from the second.
  Greet(gate, {FilterList("CpSg", {{"net", Logging::WARNING}}),
               FilterList("LpSg", {{"main", Logging::ERROR_TRACE, true}, {"off", Logging::DEBUG_TRACE, false, false}})});
  struct Case {
    const char* channel;
    std::int32_t level;
    bool sent;
  };
  // "net#sub" has no entry and falls under that of "net". "other" has none at all and is refused
  // at any level, while "off" is refused because its entry is disabled.
  const Case cases[] = {
      {"net", Logging::INFORMATION, false}, {"net", Logging::WARNING, true},
      {"net#sub", Logging::WARNING, true},  {"other", Logging::BLOCKED, false},
      {"off", Logging::BLOCKED, false},     {"debugger", Logging::WARNING, false},
      {"debugger", Logging::ERROR_TRACE, true},  // the default channel takes the default entry
  };
  for (const Case& c : cases) {
    const std::string text = std::string(c.channel) + " " + std::to_string(c.level);
    Send(gate, c.channel, c.level, text);
    // A marker that passes the filter follows every record. If it arrives first, the record was
    // held back, which proves the absence without waiting for a timeout.
    Send(gate, "logging-trace", Logging::DEBUG_TRACE, "marker", true);
    const std::string first = collector.Receive();
    if (c.sent) {
      EXPECT_EQ(Text(first), text);
      EXPECT_EQ(Text(collector.Receive()), "marker");
    } else {
      // A self-trace passes without an entry of its own, with its name.
      EXPECT_EQ(Text(first), "marker") << text;
      EXPECT_EQ(first.substr(Get32(first, 36)), std::string("logging-trace\0", 14));
    }
  }
  ASSERT_NE(gate.FindFilterConfig("net"), nullptr);
  EXPECT_EQ(gate.FindFilterConfig("net")->level, Logging::WARNING);
  // The lookup wants the full name, not a prefix.
  EXPECT_EQ(gate.FindFilterConfig("ne"), nullptr);
}

TEST_F(GateBackendTest, FiltersOnlyFromTheConfiguredCollector) {
  Logging::GateBackend gate;
  Collector stranger;
  // Installed before the gate opens, so the start and the end of its wait are read from the same
  // clock.
  RunningClock clock;
  ASSERT_EQ(Open(gate, true), Logging::LOGGING_RC_NOERROR);
  std::uint16_t gatePort = 0;
  collector.Receive(&gatePort);
  // The stranger has the collector's address and differs only in its port, so comparing the
  // address alone would let this list in.
  stranger.SendTo(gatePort, FilterList("LpSg", {{"net", Logging::BLOCKED}}));
  // The stranger's list is ignored; without an answer every record passes.
  Send(gate, "net", Logging::INFORMATION, "passes");
  EXPECT_EQ(Text(collector.Receive()), "passes");
  EXPECT_EQ(gate.FindFilterConfig("net"), nullptr);
}

TEST_F(GateBackendTest, NoAnswerLetsEveryRecordPass) {
  Logging::GateBackend gate;
  RunningClock clock;
  ASSERT_EQ(Open(gate, true), Logging::LOGGING_RC_NOERROR);
  collector.Receive();
  Send(gate, "net", Logging::DEBUG_TRACE, "after the wait");
  EXPECT_EQ(Text(collector.Receive()), "after the wait");
  // A second record shows that the gate stays open after the wait has run out once.
  Send(gate, "net", Logging::DEBUG_TRACE, "at once");
  EXPECT_EQ(Text(collector.Receive()), "at once");
}

TEST_F(GateBackendTest, MalformedListsKeepTheEntriesBeforeTheFault) {
  struct Case {
    std::string datagram;
    std::size_t entries;
    bool accepted;
  };
  // Losing three bytes damages only the entry for "b"; the one for "a" is still whole.
  std::string truncated = FilterList("LpSg", {{"a", 1}, {"b", 2}});
  truncated.resize(truncated.size() - 3);
  std::string unknownType = FilterList("LpSg", {{"a", 1}});
  // The sum reaches byte 37: 12 of header, 8 + 1 for the one-letter name, 8 + 4 for the flags and
  // 4 more before the type.
  unknownType.replace(12 + 8 + 1 + 8 + 4 + 4, 4, Le32(99));  // the type after name and flags
  unknownType[11] = 1;
  // A wrong magic or fewer than 12 header bytes rejects the datagram; "LpSg" with one word has
  // just 8. A fault inside an entry ends the parsing but the datagram still counts as accepted,
  // even with no entry kept.
  const Case cases[] = {
      {FilterList("LpSg", {{"a", 1}, {"b", 2}}), 2, true},
      {truncated, 1, true},
      {FilterList("XpSg", {{"a", 1}}), 0, false},
      {std::string("LpSg") + Le32(0), 0, false},
      {FilterList("LpSg", {{"a", 1}}).substr(0, 12) + unknownType.substr(12), 0, true},
  };
  for (const Case& c : cases) {
    std::vector<Logging::GateBackend::FilterEntry> entries;
    bool more = true;
    EXPECT_EQ(Logging::GateBackend::ParseFilterDatagram(reinterpret_cast<const unsigned char*>(c.datagram.data()),
                                                        c.datagram.size(), entries, more),
              c.accepted);
    EXPECT_EQ(entries.size(), c.entries);
  }
}

TEST_F(GateBackendTest, LevelQuestionsAboutFilteredChannelsGoToTheGate) {
  Logging::GateConfig config;
  config.server = "127.0.0.1";
  config.port = collector.port();
  // The filter setting is left at its default, which is on: tuning sends the greeting read below.
  ASSERT_EQ(Manager().TuneChannel("udp", config), Logging::LOGGING_RC_NOERROR);
  std::uint16_t gatePort = 0;
  collector.Receive(&gatePort);
  collector.SendTo(gatePort, FilterList("LpSg", {{"net", Logging::WARNING}}));
  EXPECT_TRUE(Logging::CheckLevel("net", Logging::WARNING));
  EXPECT_FALSE(Logging::CheckLevel("net", Logging::INFORMATION));
  EXPECT_FALSE(Logging::CheckLevel("unfiltered", Logging::BLOCKED));
  // A name only the gate filters exists and has the gate's configuration.
  EXPECT_TRUE(Manager().ChannelExists("net", false));
  // With true as the second argument, names known only from a gate's list do not count.
  EXPECT_FALSE(Manager().ChannelExists("net", true));
  EXPECT_FALSE(Manager().ChannelExists("unfiltered", false));
  std::unique_ptr<Logging::ChannelConfig> found;
  ASSERT_EQ(Manager().GetChannelConfig("net", found), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(found->level, Logging::WARNING);
  EXPECT_EQ(Manager().GetChannelConfig("unfiltered", found), Logging::LOGGING_RC_CHANNEL_DOES_NOT_EXIST);
}

TEST_F(GateBackendTest, ManagerTunesAGateChannel) {
  Logging::GateConfig config;
  config.server = "127.0.0.1";
  config.port = collector.port();
  // Without filtering there is no greeting, so the first datagram is the record itself.
  config.filter = false;
  ASSERT_EQ(Manager().TuneChannel("udp", config), Logging::LOGGING_RC_NOERROR);
  const std::string text = "through the manager";
  Logging::LogText("udp", Logging::INFORMATION, text.data(), static_cast<std::uint32_t>(text.size()));
  EXPECT_EQ(Text(collector.Receive()), text);
  std::string value;
  EXPECT_EQ(Manager().GetProperty("udp", "server", value), Logging::LOGGING_RC_NOERROR);
  EXPECT_EQ(value, "127.0.0.1");
  EXPECT_EQ(Manager().GetProperty("udp", "minPort", value), Logging::LOGGING_RC_NOERROR);
  // No port range was configured, so this is the default start.
  EXPECT_EQ(value, "24100");
}

}  // namespace
