#pragma once

// A logged-in SOAP session with a vCenter Server or an ESX(i) host: one gSOAP
// context and its vim25 proxy, the server's service content, and the few
// services every client object needs. One thread uses a session at a time;
// another thread works on a Clone, which shares the server-side log-in.
// Objects the session returns live in its context until the next
// PurgeMemory: callers copy what they keep.

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>

#include "core/error/error.h"
#include "vsphere/connection/server_trust.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/wait_clock.h"

class ns1__ServiceContent;
class ns1__ManagedObjectReference;
class xsd__anyType;

namespace VirtualWareRaw {

class VimBinding;
class TaskInfoProcessor;

template <class T>
class Cloner {
 public:
  virtual ~Cloner() = default;
  // A new copy of the object.
  virtual std::unique_ptr<T> Clone() = 0;
};

// The wait for a task that has no practical time limit: the server ends the task.
inline constexpr std::int32_t kNoTimeLimitMs = 2147483647;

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
  // Polls the task with back-off (3 s doubling to 60 s, back to 3 s when the
  // progress moves) until it ends; its result, null when it has none. Only
  // the pauses count against the time-out, and a moving progress restarts
  // it. Throws 0x530094 (time-out), 0x530085 (poll failed), the task's own
  // error, or 0x53009F when the session's waits were canceled.
  virtual xsd__anyType* WaitForTaskResult(const std::string& name, const std::string& taskId,
                                          std::int32_t timeoutMs) = 0;
  // The id of the task's result when it is an object reference, else "".
  virtual std::string WaitForTaskResultId(const std::string& name, const std::string& taskId,
                                          std::int32_t timeoutMs) = 0;
  // One property of one object; null when the server has no value for it.
  // Logs in again once when the server session has expired. 0x53007A on failure.
  virtual xsd__anyType* GetDynamicProperty(const ns1__ManagedObjectReference& object,
                                           const std::string& path) = 0;
  // The object's "disabledMethod" lists the method.
  virtual bool IsMethodDisabled(const ns1__ManagedObjectReference& object, const std::string& method) = 0;
  // Hands the task's current info to the processor; false when the server
  // has none for this id. 0x530040 when the read fails.
  virtual bool ProcessTaskInfo(const std::string& taskId, TaskInfoProcessor& processor) = 0;
  // Logs in with the session's credentials; 0x53012B naming the host on any Login fault.
  virtual void Relogon() = 0;
  // Whether a log-in happened since the last call (true once after creation).
  virtual bool TakeRelogonFlag() = 0;
  // The service content's about says "VirtualCenter".
  virtual bool IsVirtualCenter() = 0;
  // SHA-1 of the server's certificate, "AA:BB:..."; empty when unknown.
  virtual std::string GetServerThumbprint() = 0;
  // The URL with its "*" host (device URLs of an ESX host) replaced by the
  // session's host as UrlAuthority gives it.
  virtual std::string ResolveUrlHost(const std::string& url) = 0;
  // Frees every object the context deserialised after the service content.
  virtual void PurgeMemory() = 0;
  // The pauses of this session's fault controls and task waits; shared, so
  // another thread may keep it to Cancel them. Clones share it too.
  virtual std::shared_ptr<WaitClock> GetWaitClock() = 0;
  virtual void SetWaitClock(std::shared_ptr<WaitClock> clock) = 0;

  // Runs one vim25 operation of the proxy (&VimBindingProxy::Name) and, while
  // it fails and the fault control says so, repeats it with the same request
  // and response; without a fault control it is sent once. The error of the
  // last try, empty on success. What the fault control throws (a failed
  // re-log-in or task wait) leaves as is.
  template <class Binding, class Request, class Response>
  Common::Error Call(int (Binding::*operation)(Request*, Response&), Request* request, Response& response,
                     std::shared_ptr<SoapFaultControl> control) {
    int status = (GetBinding().*operation)(request, response);
    while (status != 0) {
      Common::Error error = MakeFaultError(COMMON_ERROR_LOCATION);
      if (control == nullptr || !control->TakeDecision(*this, error)) return error;
      status = (GetBinding().*operation)(request, response);
    }
    return {};
  }
};

// "https://" + host + "/sdk", or host + "/sdk" when the host begins with
// "http://" or "https://" (case-sensitive).
std::string MakeSdkUrl(const std::string& host);

// The host[:port] that URLs on the server name: the host without the scheme
// MakeSdkUrl accepts and without anything from its first "/", "?" or "#".
std::string UrlAuthority(const std::string& host);

// A logged-in session: TLS set-up by the trust, RetrieveServiceContent and
// Login. The time-out in seconds for connecting, sending and receiving; 0
// for the process's service limits (net/http/service_limits.h), never for
// none. A stop of `cancel` ends the session's network waits (and its clones').
// Throws 0x530001 (TLS, connection or service content), 0x5301C8 or
// 0x5301C9 (the server's certificate refused) or 0x53012B (Login refused),
// each with the parameter "host".
std::unique_ptr<VixSupp> CreateVixSupp(const std::string& host, const std::string& userName,
                                       const std::string& password, std::int32_t timeout, bool keepAlive,
                                       const ServerTrust& trust = {},
                                       std::stop_token cancel = {});

}  // namespace VirtualWareRaw
