/*
 * Follows one guest process by its pid: Wait polls the process list through the access point and
 * stores the exit code, which GetExitCode then reports without a request.
 */
#include "vsphere/guest/process_access.h"

#include "core/strings/format.h"
#include "vsphere/conversion/guest/guest_processes.h"
#include "vsphere/connection/wait_clock.h"
#include "vsphere/guest/guest_trace.h"

namespace VirtualWareRaw {

bool ProcessAccess::GetExitCode(std::int32_t& exitCode) {
  // The caller's variable is left untouched when no code is known.
  if (!exitCode_) return false;
  exitCode = *exitCode_;
  return true;
}

bool ProcessAccess::Wait(std::uint32_t timeoutMs) {
  if (exitCode_) return true;
  const long long pid = pid_;
  TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"Waiting for process {0} to be finished", pid));
  // A zero time-out asks the guest nothing, so it reports only an end that an earlier Wait
  // recorded with its exit code.
  if (timeoutMs == 0) return false;
  const std::shared_ptr<WaitClock> clock = accessPoint_->Session().GetWaitClock();
  std::uint64_t elapsed = 0;  // wide enough for a time-out near the top of its range
  for (;;) {
    const std::optional<std::vector<GuestProcessEntry>> listed = accessPoint_->OnManager(
        GuestManager::Process, "ListProcessesInGuest", [&](VixSupp& session, auto target) {
          return ReadGuestProcesses(Calls::ListProcessesInGuest(session, target, {pid_}));
        });
    if (listed && listed->empty()) {
      TraceWithLocation(COMMON_ERROR_LOCATION,
                        Common::Format(L"There are no process {0} in response. Assume not running for a long time", pid));
      return true;
    }
    if (!listed || listed->size() > 1) throw CallResultsError(COMMON_ERROR_LOCATION);
    if (const std::optional<std::int32_t> exitCode = listed->front().exitCode) {
      TraceWithLocation(COMMON_ERROR_LOCATION, Common::Format(L"Guest process {0} is finished", pid));
      // Replaces the pointer and leaves the old value alone, so copies made earlier are not
      // affected.
      exitCode_ = std::make_shared<const std::int32_t>(*exitCode);
      return true;
    }
    // With a time-out of 2500 the guest is asked at 0, 1000 and 2000; after the third pause
    // elapsed is 3000 and Wait gives up without asking again.
    elapsed += kProcessPollPauseMs;
    if (!clock->Sleep(kProcessPollPauseMs)) return false;
    if (elapsed >= timeoutMs) return false;
  }
}

std::string ProgramName(const std::string& programPath) {
  const std::size_t slash = programPath.rfind('/');
  if (slash == std::string::npos || slash + 1 == programPath.size()) return programPath;
  // For "/bin/ls" the slash is at 4, so the text from 5 on, "ls", is returned.
  return programPath.substr(slash + 1);
}

}  // namespace VirtualWareRaw
