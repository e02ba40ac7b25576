/*
 * Sends each record as one datagram to a collector at the configured server and port. Open checks
 * the settings, binds a socket to a local port from the given range and, with the filter on, sends
 * a greeting. Write then asks Passes, which takes in the collector's filters before it judges the
 * record, and builds a packet of a fixed header followed by the text and the channel name. The
 * socket is the shared state: without one, Write does nothing.
 */
#include "logging/backends/gate_backend.h"

#include <algorithm>
#include <cstring>

#include "logging/manager/logging_manager.h"
#include "logging/manager/self_diagnostics.h"
#include "platform/threading/thread.h"

namespace Logging {
namespace {

constexpr std::size_t kHeaderSize = 68;
constexpr std::size_t kTimestampSize = 28;

void Put32(unsigned char* at, std::uint32_t value) {
  // Puts the lowest byte first whatever the machine's own order is: 78 becomes 4E 00 00 00 in
  // hexadecimal.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

GateBackend::GateBackend(std::uint32_t firstPort, std::uint32_t endPort) : firstPort_(firstPort), endPort_(endPort) {}

GateBackend::~GateBackend() { CloseSocket(); }

void GateBackend::CloseSocket() {
  if (socket_ == Platform::INVALID_SOCKET) return;
  Platform::CloseSocket(socket_);
  // Marks the socket as gone, so that a second call, such as the destructor's after Open, does not
  // close it twice.
  socket_ = Platform::INVALID_SOCKET;
}

void GateBackend::RegisterProperties() {
  ClearProperties();
  AddStoredProperty("server", true, config_.server);
  AddStoredProperty("port", true, config_.port);
  AddStoredProperty("serial", true, serial_);
  AddStoredProperty("minPort", true, firstPort_);
  AddStoredProperty("maxPort", true, endPort_);
  AddStoredProperty("filter", true, config_.filter);
}

std::int32_t GateBackend::Open(const char* /*channel*/) {
  CloseSocket();
  // Only the low 16 bits name the port; none of them set is port 0.
  if (config_.server.empty() || (config_.port & 0xFFFF) == 0) return LOGGING_RC_INVALID_PARAM;
  // Lines go out without stamps and line ends; the collector adds its own.
  config_.flags = (config_.flags & OF_DUMPERROR) | OF_NOLF;
  if (!config_.enabled) return LOGGING_RC_NOERROR;
  server_.port = static_cast<std::uint16_t>(config_.port);
  // An address that is no dotted IPv4 address sends nowhere.
  if (!Platform::ParseIpv4Address(config_.server, server_.address)) server_.address = 0;
  socket_ = Platform::CreateDatagramSocket();
  if (socket_ == Platform::INVALID_SOCKET) return LOGGING_RC_INTERNAL;
  bool bound = false;
  // Takes the first port that can be bound. The end port itself is not tried, so equal bounds
  // leave no port and Open fails.
  for (std::uint32_t port = firstPort_; port < endPort_ && !bound; ++port) {
    bound = Platform::BindDatagramSocket(socket_, {Platform::IPV4_LOOPBACK, static_cast<std::uint16_t>(port)});
  }
  if (!bound) return LOGGING_RC_INTERNAL;
  if (config_.filter) {
    greetingPending_ = true;
    unsigned char greeting[8] = {'G', 'p', 'S', 'g'};
    // The greeting carries its own size, 8, after the four letters, just as Write puts the total
    // size after its letters.
    Put32(greeting + 4, sizeof(greeting));
    Platform::SendDatagram(socket_, greeting, sizeof(greeting), server_);
  }
  return LOGGING_RC_NOERROR;
}

bool GateBackend::IsFiltered(const LogRecord& record) const {
  // With the filter on, the collector's list decides in Write.
  return config_.filter ? false : Backend::IsFiltered(record);
}

bool GateBackend::IsDefaultChannel(const std::string& name) const {
  const LoggingManager* manager = GetLoggingManager();
  // Without a manager no name counts as the default channel.
  return manager != nullptr && name == manager->GetDefaultChannelName();
}

bool GateBackend::Passes(LogRecord& record) {
  ReceiveFilters();
  // As long as there are no filters, everything passes.
  if (filters_.empty()) return true;
  const char* channel = record.GetChannel();
  const std::string name = channel && !IsSelfChannel(channel) ? channel : "";
  const ChannelConfig* filter = nullptr;
  if (name.empty() || IsDefaultChannel(name)) {
    // Records without a channel name, from a self channel or from the default channel are matched
    // by bit 0 of an entry's flags, not by name.
    const auto entry = std::find_if(filters_.begin(), filters_.end(), [](const FilterEntry& e) { return e.flags & 1; });
    if (entry != filters_.end()) filter = entry->config.get();
  } else {
    filter = FindFilterConfig(name);
  }
  // Once there are filters, a channel without a matching entry is dropped, as is one whose entry
  // is disabled or asks for a higher level.
  return filter != nullptr && filter->enabled && record.GetLevel() >= filter->level;
}

void GateBackend::Write(LogRecord& record) {
  if (socket_ == Platform::INVALID_SOCKET) return;
  const bool selfTrace = record.IsSelfTraced();
  if (!selfTrace && config_.filter && !Passes(record)) return;
  const char* channel = record.GetChannel();
  std::string name = channel && !IsSelfChannel(channel) ? channel : "";
  if (!selfTrace && IsDefaultChannel(name)) name.clear();
  // The 2 leaves room for the zeros that end text and name. The name is cut first and the text
  // gets what is left, so a long text cannot push the name out.
  name.resize(std::min<std::size_t>(name.size(), MAX_DATAGRAM - kHeaderSize - 2));
  // Counted before sending, so a failed send leaves a gap in the numbers, while records that were
  // filtered out use none.
  ++serial_;

  unsigned char datagram[MAX_DATAGRAM];
  const std::uint32_t flags = GetEffectiveFlags();
  const std::string_view line = record.GetMessageLine(flags, MessagePrefix(), IsPrefixLiteral());
  const std::size_t textLength = std::min(line.size(), MAX_DATAGRAM - kHeaderSize - 2 - name.size());
  // A text of 5 and a name of 3 characters give 68 + 5 + 1 + 3 + 1 = 78 bytes.
  const auto total = static_cast<std::uint32_t>(kHeaderSize + textLength + 1 + name.size() + 1);
  // The buffer starts uninitialised, so the fields must cover all 68 header bytes without a hole,
  // or stray stack contents would be sent.
  std::memcpy(datagram, "NpSg", 4);
  Put32(datagram + 4, total);
  Put32(datagram + 8, serial_);
  Put32(datagram + 12, static_cast<std::uint32_t>(record.GetLevel()));
  Put32(datagram + 16, static_cast<std::uint16_t>(record.GetCodeHigh()));
  Put32(datagram + 20, record.GetCodeLow());
  Put32(datagram + 24, Platform::GetCurrentThreadId());
  Put32(datagram + 28, 0);
  // Offsets from the start of the packet: with a text of 5, this is 73, the zero after the text,
  // and the next field is 74, where the name begins.
  Put32(datagram + 32, static_cast<std::uint32_t>(kHeaderSize + textLength));
  Put32(datagram + 36, static_cast<std::uint32_t>(kHeaderSize + textLength + 1));
  std::memset(datagram + 40, 0, kTimestampSize);
  const char* stamp = record.GetTimestampText(flags);
  // At most 27 of the 28 bytes are copied, so the cleared field still ends with a zero.
  if (stamp != nullptr) std::memcpy(datagram + 40, stamp, std::min(std::strlen(stamp), kTimestampSize - 1));
  std::memcpy(datagram + kHeaderSize, line.data(), textLength);
  datagram[kHeaderSize + textLength] = 0;
  std::memcpy(datagram + kHeaderSize + textLength + 1, name.data(), name.size());
  datagram[total - 1] = 0;
  // A failed send is only traced; the record is not kept or sent again.
  if (Platform::SendDatagram(socket_, datagram, total, server_) < 0) {
    TraceSelf(DEBUG_TRACE, "GateBackend: unable to send packet to %s:%i error\n", config_.server.c_str(),
              static_cast<int>(config_.port));
  }
}

}  // namespace Logging
