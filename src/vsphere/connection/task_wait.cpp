/*
 * Polls a server task until it ends, then returns its result object or throws. WaitForTask reads
 * the task's properties, ReadPoll turns the reply into a Poll, and PollPacing sets the length of
 * the pauses and tells when the time is used up. The fault control works on the same PollPacing as
 * the loop, so the pauses after a dropped connection and those between normal polls draw on one
 * time budget.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "core/error/safe_assert.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "soapH.h"
#include "vsphere/connection/calls/collector_calls.h"
#include "vsphere/connection/session_reads.h"
#include "vsphere/connection/soap_fault_control.h"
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

// The localized time-out text is inserted as the reason into the general task-failed message.
Common::Error TimeoutError(const std::string& name) {
  const std::wstring text =
      Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::VsphereTaskFailedReason)), name,
                     std::wstring(Common::GetLocalizedString(Common::Msg::VsphereResponseTimedOut)));
  return Common::Error(COMMON_ERROR_LOCATION, kTaskTimeoutErrorCode, text.c_str());
}

// The pauses between the polls of one wait: 3 s doubling to 60 s, back to
// 3 s when the progress moves. Only the pauses count against the time-out,
// and a moving progress restarts it.
class PollPacing {
 public:
  PollPacing(const std::string& name, std::int32_t timeoutMs, std::shared_ptr<WaitClock> clock)
      : name_(name), timeoutMs_(timeoutMs), remaining_(timeoutMs), clock_(std::move(clock)) {}

  // Without progress the pauses run 3, 6, 12, 24, 48 and then 60 s, as twice 48 is cut to the
  // limit.
  void BackOff() { interval_ = std::min(2 * interval_, kLongestIntervalMs); }
  void Restart() {
    remaining_ = timeoutMs_;
    interval_ = kFirstIntervalMs;
  }
  // 0x53009F when the session's waits were canceled.
  void Pause() {
    if (!clock_->Sleep(static_cast<std::uint32_t>(interval_))) {
      throw Common::Error(COMMON_ERROR_LOCATION, kCanceledErrorCode,
                          TaskText(Common::Msg::VsphereTaskCanceled, name_).c_str());
    }
    // This can fall below zero, since a pause is not shortened to the time left: with 5000 ms
    // remaining, a pause of 6000 leaves -1000. ThrowIfTimedOut therefore tests for zero or less.
    remaining_ -= interval_;
  }
  // 0x5300A0 once the pauses have used up the time.
  void ThrowIfTimedOut() const {
    if (remaining_ <= 0) throw TimeoutError(name_);
  }

 private:
  // A reference, so the name passed in must outlive this object; WaitForTask's parameter does.
  const std::string& name_;
  const std::int32_t timeoutMs_;
  std::int64_t remaining_;
  std::int32_t interval_ = kFirstIntervalMs;
  std::shared_ptr<WaitClock> clock_;
};

// A dropped connection is polled again after the back-off, not reported,
// until the time runs out; any other refused poll ends the wait.
class TaskPollFaultControl final : public SoapFaultControl {
 public:
  explicit TaskPollFaultControl(PollPacing& pacing) : pacing_(pacing) {}

  bool TakeDecision(VixSupp& session, const Common::Error&) override {
    // The decision rests on the status gSOAP left in the session's context, not on the error
    // passed in.
    const int status = session.GetBinding().soap->error;
    if (status != SOAP_EOF && status != SOAP_TCP_ERROR) return false;
    // The interval grows before the pause, so the first retry already waits longer than the last
    // interval set. The time is checked after the pause, so a used-up budget ends in the time-out
    // error instead of another poll.
    pacing_.BackOff();
    pacing_.Pause();
    pacing_.ThrowIfTimedOut();
    return true;
  }

 private:
  PollPacing& pacing_;
};

// What one poll of the task reported.
struct Poll {
  // The value -1 stands for a reply without progress. The state starts as error, so a reply
  // without a readable state ends the wait as a failure.
  int progress = -1;
  ns1__TaskInfoState state = ns1__TaskInfoState__error;
  Common::Error error;
};

// The result and faultType are written only when the reply holds them; otherwise they keep what an
// earlier poll stored. Null entries are skipped, and a progress, state or error value that is null
// or of another type fails its dynamic_cast and leaves the default.
Poll ReadPoll(const std::vector<ns1__ObjectContent*>& contents, xsd__anyType*& result, int& faultType) {
  Poll poll;
  for (const ns1__ObjectContent* content : contents) {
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

// Gives the code for a failed task whose poll carried no converted error. The id is that of the
// fault's exact type, so a type derived from a listed one gets the general code, as does 0, the
// value when no fault object came.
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

// The time-out must be positive. The returned pointer is null when no poll reported a result.
xsd__anyType* WaitForTask(VixSupp& session, const std::string& name, const std::string& taskId,
                          std::int32_t timeoutMs) {
  SAFE_ASSERT(timeoutMs > 0);
  TaskFilterSpec spec(taskId, {"info.result", "info.progress", "info.state", "info.error"});
  PollPacing pacing(name, timeoutMs, session.GetWaitClock());
  // The control refers to the local pacing, so it must not be used after this call returns.
  const std::shared_ptr<SoapFaultControl> control = std::make_shared<TaskPollFaultControl>(pacing);
  // The fault's text names the reason; no cause.
  const CallError refused =
      CallError(COMMON_ERROR_LOCATION, kTaskPollErrorCode, Common::Msg::VsphereTaskFailedReason, name, kFaultText)
          .WithCause([](const Common::Error&) { return Common::Error(); });

  int lastProgress = -1;
  ns1__TaskInfoState lastState = ns1__TaskInfoState__running;
  xsd__anyType* result = nullptr;
  int faultType = 0;
  for (;;) {
    // The initial running state lets the first poll through. Later this ends the wait without
    // another poll if the last state was not running and its progress had reached 100.
    if (lastState != ns1__TaskInfoState__running && lastProgress >= 100) break;
    pacing.ThrowIfTimedOut();
    Poll poll = ReadPoll(Calls::RetrieveProperties(session, spec.filter, refused, control), result, faultType);
    // A first progress of 0 counts as a change from -1. Polls reporting 10, 10, 10 and 20 are
    // followed by pauses of 3, 6, 12 and 3 s.
    const bool changed = poll.progress != lastProgress;
    lastProgress = poll.progress;
    lastState = poll.state;
    if (changed) {
      pacing.Restart();
    } else {
      pacing.BackOff();
    }
    if (poll.state == ns1__TaskInfoState__error) {
      // The converted fault says more than a bare code, so it is preferred; the type id serves
      // only when there is none.
      if (poll.error.IsSet()) throw poll.error;
      throw Common::Error(COMMON_ERROR_LOCATION, TaskFaultToErrorCode(faultType),
                          TaskText(Common::Msg::VsphereTaskFailed, name).c_str());
    }
    // A success whose progress stays short of 100 is the server's last word
    // (some report 0 for ever): waiting on would turn it into a time-out.
    if (poll.state == ns1__TaskInfoState__success && (poll.progress == 100 || poll.progress == -1 || !changed)) {
      break;
    }
    pacing.Pause();
  }
  // This matters for the exit at the top of the loop, which comes straight after a pause that may
  // have used up the time.
  pacing.ThrowIfTimedOut();
  return result;
}

}  // namespace VirtualWareRaw
