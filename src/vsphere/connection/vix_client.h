#pragma once

// The client interfaces a connection hands out: what every client can do
// (VixBasicClient), the host client (VixClient) and the vCenter-only part
// (VixCentralizedClient). One object implements both of the latter and has
// one VixBasicClient part.

#include <cstdint>
#include <string>

namespace VirtualWareRaw {

struct VixApiVersion {
  std::int32_t major = 0;
  std::int32_t minor = 0;
  std::int32_t patch = 0;
};

class VixBasicClient {
 public:
  virtual ~VixBasicClient() = default;
  virtual bool IsVirtualCenter() = 0;
  // The SHA-1 thumbprint of the server's certificate.
  virtual std::string GetServerThumbprint() = 0;
  virtual const std::string& GetFullName() = 0;
  virtual const std::string& GetName() = 0;
  virtual const std::string& GetVendor() = 0;
  // "version build-build".
  virtual const std::string& GetVersion() = 0;
  virtual const VixApiVersion& GetApiVersion() = 0;
};

class VixClient : public virtual VixBasicClient {
 public:
  // The managed-object id of the host ("ha-host" on a standalone host).
  virtual const std::string& GetHostId() = 0;
};

class VixCentralizedClient : public virtual VixBasicClient {};

}  // namespace VirtualWareRaw
