#pragma once

// How the typed calls run a vim25 operation: through the session's call
// wrapper under a fault control of the call's budget (one re-log-in unless
// the call names another), a refusal raised through the caller's CallError,
// and a started task awaited with no time limit. Only the typed calls use
// this header.

#include <memory>
#include <optional>
#include <string>

#include "soapH.h"
#include "vsphere/connection/calls/call_error.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw::CallRuns {

// The budgets: one re-log-in; five re-attempts and one re-log-in.
inline std::shared_ptr<SoapFaultControl> OneRelogin() { return CreateSoapFaultControl(0, 1); }
inline std::shared_ptr<SoapFaultControl> FiveRetries() { return CreateSoapFaultControl(5, 1); }

// The one wait for a started task: no time limit, the server ends the task.
// Its result, and the id of its result when that is an object reference.
inline xsd__anyType* AwaitTaskResult(VixSupp& session, const std::string& taskName, const std::string& taskId) {
  return session.WaitForTaskResult(taskName, taskId, kNoTimeLimitMs);
}
inline std::string AwaitTask(VixSupp& session, const std::string& taskName, const std::string& taskId) {
  return session.WaitForTaskResultId(taskName, taskId, kNoTimeLimitMs);
}

template <class Request, class Response>
void Send(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), Request& request,
          Response& response, const CallError& refused,
          const std::shared_ptr<SoapFaultControl>& control = OneRelogin()) {
  const Common::Error error = session.Call(operation, &request, response, control);
  if (error.IsSet()) throw refused.For(session, error);
}

// The id of the task a response started; empty when it names none.
template <class Response>
std::string StartedTask(const Response& response) {
  return response.returnval != nullptr ? response.returnval->__item : std::string();
}

// Sends, then waits for the started task under the name: the id of the
// object the task answered. The wait raises its own errors.
template <class Request, class Response>
std::string RunTask(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&), Request& request,
                    const CallError& refused, const std::string& taskName) {
  Response response;
  Send(session, operation, request, response, refused);
  return AwaitTask(session, taskName, StartedTask(response));
}

// As RunTask, answering the task's result itself.
template <class Request, class Response>
xsd__anyType* RunTaskForResult(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&),
                               Request& request, const CallError& refused, const std::string& taskName) {
  Response response;
  Send(session, operation, request, response, refused);
  return AwaitTaskResult(session, taskName, StartedTask(response));
}

// Sends and waits under one fault control: a failed task is put to it as
// well, and when it allows another attempt the whole operation is sent
// again, starting a new task. The wait goes by the task's id unless a name
// is given. Either failure raises `failed` over it.
template <class Request, class Response>
std::string RunTaskUnderControl(VixSupp& session, int (VimBindingProxy::*operation)(Request*, Response&),
                                Request& request, const std::shared_ptr<SoapFaultControl>& control,
                                const CallError& failed, const std::optional<std::string>& taskName = std::nullopt) {
  for (;;) {
    Response response;
    const Common::Error error = session.Call(operation, &request, response, control);
    if (error.IsSet()) throw failed.For(session, error);
    const std::string task = StartedTask(response);
    try {
      return AwaitTask(session, taskName.value_or(task), task);
    } catch (const Common::Error& waitError) {
      if (!control->TakeDecision(session, waitError)) throw failed.For(session, waitError);
    }
  }
}

}  // namespace VirtualWareRaw::CallRuns
