#pragma once

// A logged-in SOAP session with a vCenter Server or an ESX(i) host: one gSOAP
// context and its vim25 proxy, the server's service content, and the few
// services every client object needs. One thread uses a session at a time;
// another thread works on a Clone, which shares the server-side log-in.
// Objects the session returns live in its context until the next
// PurgeMemory: callers copy what they keep.

#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "vsphere/connection/server_trust.h"

class ns1__ServiceContent;

namespace VirtualWareRaw {

class VimBinding;

template <class T>
class Cloner {
 public:
  virtual ~Cloner() = default;
  // A new copy of the object.
  virtual std::unique_ptr<T> Clone() = 0;
};

class VixSupp : public Cloner<VixSupp> {
 public:
  // The proxy; 0x530060 when the session has none.
  virtual VimBinding& GetBinding() = 0;
  // gSOAP's report of the last SOAP fault.
  virtual std::wstring GetLastFaultText() = 0;
  // The error of the last SOAP fault, carrying the caller's location.
  virtual Common::Error MakeFaultError(const Common::ErrorLocation& location) = 0;
  // The server's service content; 0x530060 when there is none. Survives PurgeMemory.
  virtual ns1__ServiceContent& GetServiceContent() = 0;
  // Logs in with the session's credentials; 0x53012B naming the host on any Login fault.
  virtual void Relogon() = 0;
  // Whether a log-in happened since the last call (true once after creation).
  virtual bool TakeRelogonFlag() = 0;
  // The service content's about says "VirtualCenter".
  virtual bool IsVirtualCenter() = 0;
  // SHA-1 of the server's certificate, "AA:BB:..."; empty when unknown.
  virtual std::string GetServerThumbprint() = 0;
  // The URL with its "*" host (device URLs of an ESX host) replaced by the session's host.
  virtual std::string ResolveUrlHost(const std::string& url) = 0;
  // Frees every object the context deserialised after the service content.
  virtual void PurgeMemory() = 0;
};

// "https://" + host + "/sdk", or host + "/sdk" when the host begins with
// "http://" or "https://" (case-sensitive).
std::string MakeSdkUrl(const std::string& host);

// A logged-in session: TLS set-up by the trust, RetrieveServiceContent and
// Login. Time-out in seconds for connecting and receiving, 0 for none.
// Throws 0x530001 (TLS, connection or service content) or 0x53012B (Login
// refused), both with the parameter "host".
std::unique_ptr<VixSupp> CreateVixSupp(const std::string& host, const std::string& userName,
                                       const std::string& password, std::int32_t timeout, bool keepAlive,
                                       const ServerTrust& trust = {});

}  // namespace VirtualWareRaw
