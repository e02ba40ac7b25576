/*
 * Decides whether a failed call is sent again, from two budgets spent separately: log-ins for
 * NotAuthenticated, re-attempts for other vim faults. TakeDecision logs what is left, picks the
 * branch and does the log-in, task wait or pause itself, so the caller can repeat the call at once
 * when the answer is true.
 */
#include "vsphere/connection/soap_fault_control.h"

#include <string>

#include "core/error/trace.h"
#include "soapH.h"
#include "vsphere/connection/layer_trace.h"
#include "vsphere/connection/vix_error.h"
#include "vsphere/connection/vix_supp.h"
#include "vsphere/connection/wait_clock.h"

namespace VirtualWareRaw {
namespace {

// Authentication faults: a repeat without a new log-in cannot succeed, so
// they never spend re-attempts. A refused guest log-in is among them: each
// repeat would count against the guest account's lock-out.
bool IsAuthenticationFault(const Common::Error& error) {
  return IsFaultTypeId(error, SOAP_TYPE_ns1__NotAuthenticated) || IsFaultNamed(error, "NotAuthenticated") ||
         IsFaultNamed(error, "InvalidLogin") || IsFaultTypeId(error, SOAP_TYPE_ns1__InvalidGuestLogin) ||
         IsFaultTypeId(error, SOAP_TYPE_ns1__GuestAuthenticationChallenge);
}

class SoapFaultControlImpl final : public SoapFaultControl {
 public:
  SoapFaultControlImpl(std::int32_t reattempts, std::int32_t reconnects)
      : reattempts_(reattempts), reconnects_(reconnects) {}

  bool TakeDecision(VixSupp& session, const Common::Error& error) override {
    const std::wstring line = L"Taking decision on error '" + std::to_wstring(error.GetCode()) +
                              L"' with reattempts available '" + std::to_wstring(reattempts_) +
                              L"' and reconnects available '" + std::to_wstring(reconnects_) + L"'";
    TraceLine(Common::TRACE_LEVEL_INFORMATION, line, kNoTraceCode);

    if (IsFaultTypeId(error, SOAP_TYPE_ns1__NotAuthenticated)) {
      // Counted before the log-in, so one that throws is spent too. With a budget of 1 the first
      // fault gives 0 and logs in, the second gives -1 and is refused.
      if (--reconnects_ < 0) return false;
      session.Relogon();
      Common::TraceError(Common::TRACE_LEVEL_INFORMATION, error);
      return true;
    }
    // A NotAuthenticated known only by its name, not by its type id, misses the branch above and
    // is refused here without a log-in.
    if (!IsFaultNamed(error, "") || IsAuthenticationFault(error)) return false;
    if (--reattempts_ < 0) return false;
    if (IsFaultNamed(error, "TaskInProgress")) {
      const std::string task = BlockingTaskId(error);
      // Waiting for the blocking task takes the place of the fixed pause and has no time limit.
      session.WaitForTaskResultId(task, task, kNoTimeLimitMs);
    } else if (!session.GetWaitClock()->Sleep(kReattemptPauseMs)) {
      // A sleep that answers false ends the repeats, with the re-attempt already spent.
      return false;
    }
    Common::TraceError(Common::TRACE_LEVEL_INFORMATION, error);
    return true;
  }

 private:
  static std::string BlockingTaskId(const Common::Error& error) {
    const Common::ErrorNode* node = error.GetNode();
    const char* id = node->type->GetTextParamA(node, "taskID");
    // A std::string cannot be made from a null pointer, so a missing id becomes an empty one.
    return id != nullptr ? id : "";
  }

  std::int32_t reattempts_;
  std::int32_t reconnects_;
};

}  // namespace

std::shared_ptr<SoapFaultControl> CreateSoapFaultControl(std::int32_t reattempts, std::int32_t reconnects) {
  return std::make_shared<SoapFaultControlImpl>(reattempts, reconnects);
}

bool IsSnapshotQuiesceFault(const Common::Error& error) {
  return HasVimFault(error, "FilesystemQuiesceFault", SOAP_TYPE_ns1__FilesystemQuiesceFault) ||
         HasVimFault(error, "ApplicationQuiesceFault", SOAP_TYPE_ns1__ApplicationQuiesceFault) ||
         HasVimFault(error, "GenericVmConfigFault", SOAP_TYPE_ns1__GenericVmConfigFault);
}

}  // namespace VirtualWareRaw
