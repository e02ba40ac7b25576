#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/error/error.h"

namespace VirtualWareRaw {

// A logged-in vSphere connection; destroying it logs out.
class VixConnection {
 public:
  virtual ~VixConnection() = default;
};

// Opens a connection to host (narrow) with the user name and password and the
// time-out and keep-alive settings (0 = defaults); raises Common::Error of the
// vSphere layer on any failure.
using VixConnectionFactory = std::function<std::unique_ptr<VixConnection>(
    const std::string& host, const std::wstring& user, const std::wstring& password, int timeout, int keepAlive)>;

// The vSphere client installs its factory here (tests install fakes); returns
// the previous one. An empty factory restores the default, which fails with
// 0x530062 because no vSphere client is linked in.
VixConnectionFactory SetVixConnectionFactory(VixConnectionFactory factory);

std::unique_ptr<VixConnection> CreateVixConnection(const std::string& host, const std::wstring& user,
                                                   const std::wstring& password, int timeout, int keepAlive);

// Whether the host accepts the log-in: opens a connection and drops it at
// once. Empty on success, else the vSphere layer's error unchanged.
Common::Error CheckConnection(const std::wstring& host, const std::wstring& user, const std::wstring& password);

}  // namespace VirtualWareRaw
