// The gate's per-channel filter list, as the collector answers a greeting.

#include <cstring>

#include "logging/backends/gate_backend.h"
#include "platform/threading/clock.h"
#include "platform/threading/thread.h"

namespace Logging {
namespace {

// The longest wait for one datagram, not for the whole list: each "CpSg" answer starts a new wait
// for the next.
constexpr std::uint32_t kAnswerWaitMs = 5000;
// Four tag bytes, four bytes not read here, and the entry count at offset 8.
constexpr std::size_t kListHeader = 12;

// Null for an unknown type ends the parse, because the length of an entry is known only once its
// configuration has been read.
std::unique_ptr<ChannelConfig> CreateDefaultConfig(std::uint32_t type) {
  switch (type) {
    case BACKEND_NULL: return std::make_unique<NullConfig>();
    case BACKEND_DEBUGGER: return std::make_unique<DebuggerConfig>();
    case BACKEND_CONSOLE: return std::make_unique<ConsoleConfig>();
    case BACKEND_FILE: return std::make_unique<FileConfig>();
    case BACKEND_CUSTOM: return std::make_unique<CustomConfig>();
    case BACKEND_LOGSCOPE: return std::make_unique<LogScopeConfig>();
    case BACKEND_GATE: return std::make_unique<GateConfig>();
    case BACKEND_FILEFOLDER: return std::make_unique<FileFolderConfig>();
    case BACKEND_SHAREDFILE: return std::make_unique<SharedFileConfig>();
    default: return nullptr;
  }
}

}  // namespace

bool GateBackend::ParseFilterDatagram(const unsigned char* data, std::size_t size, std::vector<FilterEntry>& entries,
                                      bool& more) {
  if (size < kListHeader) return false;
  more = std::memcmp(data, "CpSg", 4) == 0;
  if (!more && std::memcmp(data, "LpSg", 4) != 0) return false;
  // Little-endian: the bytes 02 01 00 00 give 258. The top byte is widened before the shift so
  // that it cannot reach the sign bit of an int.
  const std::uint32_t count = data[8] | (data[9] << 8) | (data[10] << 16) | (static_cast<std::uint32_t>(data[11]) << 24);
  std::size_t offset = kListHeader;
  for (std::uint32_t i = 0; i < count; ++i) {
    FilterEntry entry;
    ConfigReader head(data + offset, size - offset);
    std::uint32_t type = 0;
    // A cut-off or unreadable entry ends the loop, but the entries before it stay and the datagram
    // still counts as a filter list.
    if (!head.Read(entry.name) || !head.Read(entry.flags)) break;
    const std::size_t configStart = offset + head.Offset();
    // The type leads the configuration's own tagged form.
    if (!head.Read(type)) break;
    entry.config = CreateDefaultConfig(type);
    if (!entry.config) break;
    // Reads from the type again, since Deserialize expects it. With an entry at 12 whose name and
    // flags take 9 bytes, both readers meet the type at 21.
    ConfigReader fields(data + configStart, size - configStart);
    if (!entry.config->Deserialize(fields)) break;
    offset = configStart + fields.Offset();
    entries.push_back(std::move(entry));
  }
  return true;
}

void GateBackend::ReceiveFilters() {
  if (!greetingPending_) return;
  // The old list goes before the wait, so a collector that stays silent leaves no filters at all.
  filters_.clear();
  bool waitForMore = true;
  while (waitForMore) {
    waitForMore = false;
    unsigned char datagram[MAX_DATAGRAM];
    std::int64_t size = -1;
    const std::uint32_t start = Platform::GetTickCount();
    while (true) {
      Platform::Ipv4Endpoint from;
      size = Platform::TryReceiveDatagram(socket_, datagram, sizeof(datagram), from);
      // Only the configured collector may set the filters.
      if (size >= 0 && from.address == server_.address && from.port == server_.port) break;
      // Drops the size of a stranger's datagram, or a time-out right after it would pass for an
      // answer.
      size = -1;
      const std::uint32_t now = Platform::GetTickCount();
      if (now < start || now - start >= kAnswerWaitMs) break;
      Platform::Sleep(1);
    }
    // Cleared after a time-out too, so that later lookups return at once instead of waiting again.
    greetingPending_ = false;
    if (size < 0) return;
    bool more = false;
    if (!ParseFilterDatagram(datagram, static_cast<std::size_t>(size), filters_, more)) return;
    waitForMore = more;
  }
}

// The first entry wins when a name occurs twice. The result belongs to the filter list and is
// valid only until the next greeting's answer clears that list.
const ChannelConfig* GateBackend::FindFilterConfig(const std::string& channel) {
  ReceiveFilters();
  for (const FilterEntry& entry : filters_) {
    if (entry.name == channel) return entry.config.get();
  }
  return nullptr;
}

}  // namespace Logging
