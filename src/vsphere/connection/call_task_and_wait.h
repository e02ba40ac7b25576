#pragma once

// An operation that starts a vim25 task, run to the task's end: the call
// goes through the session's call wrapper, then the task is awaited with no
// practical time limit (the server ends it). A failed task is put to the
// same fault control, and when it allows another attempt the whole
// operation is sent again, starting a new task; the control's own budgets
// are the only bound. Errors are returned, never raised.

#include <cstdint>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "vsphere/connection/soap_fault_control.h"
#include "vsphere/connection/vix_supp.h"

namespace VirtualWareRaw {

inline constexpr std::int32_t kTaskWaitLimitMs = 2147483647;

// resultId, when given, receives the id of the object the task answered.
template <class Binding, class Request, class Response>
Common::Error CallTaskAndWait(VixSupp& supp, int (Binding::*operation)(Request*, Response&), Request& request,
                              Response& response, const std::shared_ptr<SoapFaultControl>& control,
                              std::string* resultId = nullptr) {
  for (;;) {
    const Common::Error error = supp.Call(operation, &request, response, control);
    if (error.IsSet()) return error;
    const std::string taskId = response.returnval != nullptr ? response.returnval->__item : std::string();
    try {
      std::string result = supp.WaitForTaskResultId(taskId, taskId, kTaskWaitLimitMs);
      if (resultId != nullptr) *resultId = std::move(result);
      return {};
    } catch (const Common::Error& waitError) {
      if (!control->TakeDecision(supp, waitError)) return waitError;
    }
  }
}

}  // namespace VirtualWareRaw
