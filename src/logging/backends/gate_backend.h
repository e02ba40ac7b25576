#pragma once

// The UDP gate: sends every record as one datagram to a collector given by
// address and port, from a socket bound to 127.0.0.1 in a range of local
// ports. With its filter on it greets the collector and sends only the
// records that pass the per-channel filters the collector answers with;
// self-traces always pass.

#include <memory>
#include <string>
#include <vector>

#include "logging/backends/backend.h"
#include "logging/config/config_classes.h"
#include "platform/net/datagram_socket.h"

namespace Logging {

class GateBackend : public BaseBackend<GateConfig, OF_SERIALIZE> {
 public:
  // Datagrams never exceed this size, in either direction.
  static constexpr std::uint32_t MAX_DATAGRAM = 16384;
  static constexpr std::uint32_t DEFAULT_FIRST_PORT = 24100;
  static constexpr std::uint32_t DEFAULT_END_PORT = 24300;

  // Binds one of the ports firstPort .. endPort - 1.
  explicit GateBackend(std::uint32_t firstPort = DEFAULT_FIRST_PORT, std::uint32_t endPort = DEFAULT_END_PORT);
  ~GateBackend() override;

  void Write(LogRecord& record) override;
  void RegisterProperties() override;
  std::int32_t Open(const char* channel) override;
  bool IsFiltered(const LogRecord& record) const override;

  // The filter configuration of a channel, after taking any pending answer
  // of the collector; null when the list has no entry of that name.
  const ChannelConfig* FindFilterConfig(const std::string& channel) override;

  struct FilterEntry {
    std::string name;
    std::uint32_t flags = 0;  // bit 0: the entry of the default channel
    std::unique_ptr<ChannelConfig> config;
  };
  // Appends the entries of one filter-list datagram; false when it is not
  // one ("CpSg" or "LpSg" and at least 12 bytes). `more` tells "CpSg".
  static bool ParseFilterDatagram(const unsigned char* data, std::size_t size, std::vector<FilterEntry>& entries,
                                  bool& more);

 private:
  void CloseSocket();
  // Takes the collector's answer when a greeting is pending.
  void ReceiveFilters();
  bool Passes(LogRecord& record);
  bool IsDefaultChannel(const std::string& name) const;

  std::uint32_t serial_ = 0;
  std::uint32_t firstPort_;
  std::uint32_t endPort_;
  Platform::SOCKET socket_ = Platform::INVALID_SOCKET;
  Platform::Ipv4Endpoint server_;
  bool greetingPending_ = false;
  std::vector<FilterEntry> filters_;
};

}  // namespace Logging
