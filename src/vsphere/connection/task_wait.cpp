#include <algorithm>
#include <memory>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/task_filter.h"
#include "vsphere/connection/vim_binding.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_error_codes.h"

namespace VirtualWareRaw {
namespace {

constexpr std::int32_t kFirstIntervalMs = 3000;
constexpr std::int32_t kLongestIntervalMs = 60000;

std::wstring TaskText(Common::MessageKey key, const std::string& name) {
  return Common::Format(std::wstring(Common::GetLocalizedString(key)), name);
}

Common::Error TaskError(std::uint32_t code, const std::string& name, const std::wstring& reason) {
  const std::wstring text = Common::Format(
      std::wstring(Common::GetLocalizedString(Common::Msg::VsphereTaskFailedReason)), name, reason);
  return Common::Error(COMMON_ERROR_LOCATION, code, text.c_str());
}

Common::Error TimeoutError(const std::string& name) {
  return TaskError(kTaskTimeoutErrorCode, name, Common::GetLocalizedString(Common::Msg::VsphereResponseTimedOut));
}

// What one poll of the task reported.
struct Poll {
  int progress = -1;
  ns1__TaskInfoState state = ns1__TaskInfoState__error;
  Common::Error error;
};

Poll ReadPoll(const _ns1__RetrievePropertiesResponse& response, xsd__anyType*& result, int& faultType) {
  Poll poll;
  for (const ns1__ObjectContent* content : response.returnval) {
    if (content == nullptr) continue;
    for (const ns1__DynamicProperty* property : content->propSet) {
      if (property == nullptr) continue;
      if (property->name == "info.progress") {
        if (const auto* value = dynamic_cast<const xsd__int*>(property->val)) poll.progress = value->__item;
      } else if (property->name == "info.result") {
        result = property->val;
      } else if (property->name == "info.state") {
        if (const auto* value = dynamic_cast<const ns1__TaskInfoState_*>(property->val)) poll.state = value->__item;
      } else if (property->name == "info.error") {
        if (const auto* fault = dynamic_cast<const ns1__LocalizedMethodFault*>(property->val)) {
          poll.error = MakeMethodFaultError(COMMON_ERROR_LOCATION, fault);
          if (fault->fault != nullptr) faultType = fault->fault->soap_type();
        }
      }
    }
  }
  return poll;
}

}  // namespace

std::uint32_t TaskFaultToErrorCode(int faultTypeId) {
  switch (faultTypeId) {
    case SOAP_TYPE_ns1__NotEnoughLicenses: return kNotEnoughLicensesTaskCode;
    case SOAP_TYPE_ns1__RequestCanceled: return kCanceledErrorCode;
    case SOAP_TYPE_ns1__ApplicationQuiesceFault: return kApplicationQuiesceTaskCode;
    case SOAP_TYPE_ns1__FilesystemQuiesceFault: return kFilesystemQuiesceTaskCode;
    case SOAP_TYPE_ns1__InvalidSnapshotFormat: return kInvalidSnapshotFormatTaskCode;
    case SOAP_TYPE_ns1__NoDiskSpace: return kNoDiskSpaceTaskCode;
    case SOAP_TYPE_ns1__RestrictedVersion: return kRestrictedVersionTaskCode;
    case SOAP_TYPE_ns1__SnapshotNoChange: return kSnapshotNoChangeTaskCode;
    case SOAP_TYPE_ns1__TaskInProgress: return kTaskInProgressTaskCode;
    default: return kGeneralErrorCode;
  }
}

xsd__anyType* WaitForTask(VixSupp& session, const std::string& name, const std::string& taskId,
                          std::int32_t timeoutMs) {
  SAFE_ASSERT(timeoutMs > 0);
  TaskFilterSpec spec(taskId, {"info.result", "info.progress", "info.state", "info.error"});
  ns1__RetrievePropertiesRequestType request;
  request._USCOREthis = session.GetServiceContent().propertyCollector;
  request.specSet = {&spec.filter};
  const std::shared_ptr<WaitClock> clock = session.GetWaitClock();

  std::int64_t remaining = timeoutMs;
  std::int32_t interval = kFirstIntervalMs;
  int lastProgress = -1;
  ns1__TaskInfoState lastState = ns1__TaskInfoState__running;
  xsd__anyType* result = nullptr;
  int faultType = 0;
  const auto pause = [&] {
    if (!clock->Sleep(static_cast<std::uint32_t>(interval))) {
      throw Common::Error(COMMON_ERROR_LOCATION, kCanceledErrorCode,
                          TaskText(Common::Msg::VsphereTaskCanceled, name).c_str());
    }
    remaining -= interval;
  };
  const auto backOff = [&] { interval = std::min(2 * interval, kLongestIntervalMs); };

  for (;;) {
    if (lastState != ns1__TaskInfoState__running && lastProgress >= 100) break;
    if (remaining <= 0) throw TimeoutError(name);
    _ns1__RetrievePropertiesResponse response;
    const int status = session.GetBinding().RetrieveProperties(&request, response);
    if (status == SOAP_EOF || status == SOAP_TCP_ERROR) {
      // A dropped connection is retried after the back-off, not reported.
      backOff();
      pause();
      continue;
    }
    if (status != SOAP_OK) throw TaskError(kTaskPollErrorCode, name, session.GetLastFaultText());

    Poll poll = ReadPoll(response, result, faultType);
    const bool changed = poll.progress != lastProgress;
    lastProgress = poll.progress;
    lastState = poll.state;
    if (changed) {
      remaining = timeoutMs;
      interval = kFirstIntervalMs;
    } else {
      backOff();
    }
    if (poll.state == ns1__TaskInfoState__error) {
      if (poll.error.IsSet()) throw poll.error;
      throw Common::Error(COMMON_ERROR_LOCATION, TaskFaultToErrorCode(faultType),
                          TaskText(Common::Msg::VsphereTaskFailed, name).c_str());
    }
    // A success whose progress stays short of 100 is the server's last word
    // (some report 0 for ever): waiting on would turn it into a time-out.
    if (poll.state == ns1__TaskInfoState__success && (poll.progress == 100 || poll.progress == -1 || !changed)) {
      break;
    }
    pause();
  }
  if (remaining <= 0) throw TimeoutError(name);
  return result;
}

}  // namespace VirtualWareRaw
