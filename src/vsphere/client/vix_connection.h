#pragma once

// A connection: made from a host and credentials, logged in at once, and
// logged out when the last holder of its session lets it go. Client objects
// (host and vCenter clients) come from it and share its one session through
// the session provider.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "core/error/error.h"
#include "vsphere/client/vix_client.h"
#include "vsphere/connection/server_trust.h"
#include "vsphere/connection/vix_supp_provider.h"

namespace VirtualWareRaw {

class VixConnection {
 public:
  virtual ~VixConnection() = default;
  virtual bool IsVirtualCenter() = 0;
  // A client of the standalone host ("ha-host"); 0x530040 on a vCenter.
  virtual std::shared_ptr<VixClient> GetEsxHost() = 0;
  // A vCenter client; 0x530040 on a standalone host.
  virtual std::shared_ptr<VixCentralizedClient> GetVirtualCenter() = 0;
  // A vCenter client without asking the server's kind.
  virtual std::shared_ptr<VixBasicClient> GetBasicClient() = 0;
};

// Throws what the session's creation throws (CreateVixSupp), naming the host.
std::unique_ptr<VixConnection> CreateVixConnection(const std::string& host, const std::wstring& userName,
                                                   const std::wstring& password, std::int32_t timeout,
                                                   bool keepAlive, const ServerTrust& trust = {},
                                                   std::stop_token cancel = {});

// The installer's credentials check: opens a connection within the service
// limits and drops it at once (which logs out). Empty on success, else the
// connection's error. A stop of `cancel` ends its network waits from another
// thread.
Common::Error CheckConnection(const std::wstring& host, const std::wstring& userName,
                              const std::wstring& password, const ServerTrust& trust = {},
                              std::stop_token cancel = {});

}  // namespace VirtualWareRaw
