#pragma once

// A process of an opened guest. Its exit code is known only once Wait has
// seen the process end; a copy shares the exit code known when it was
// made, and later learns nothing from the original.

#include <cstdint>
#include <memory>
#include <string>

#include "vsphere/connection/vix_supp.h"
#include "vsphere/guest/guest_os_access_point.h"
#include "vsphere/guest/vix_guest_os.h"

namespace VirtualWareRaw {

// The pause between two questions of Wait.
inline constexpr std::uint32_t kProcessPollPauseMs = 1000;

class ProcessAccess final : public VixGuestOS::Process, public Cloner<VixGuestOS::Process> {
 public:
  ProcessAccess(std::shared_ptr<GuestOSAccessPoint> accessPoint, std::int64_t pid, std::string name)
      : accessPoint_(std::move(accessPoint)), pid_(pid), name_(std::move(name)) {}

  std::int64_t GetPid() override { return pid_; }
  bool GetExitCode(std::int32_t& exitCode) override;
  std::string GetName() override { return name_; }
  // Asks at once, then after each pause of the session's wait clock until
  // the time-out is spent (rounded up to whole pauses): false then, or
  // when the clock is canceled. A process the guest no longer lists has
  // ended long ago: true without an exit code. 0x53009A when the guest
  // answers with more than one entry or a missing one.
  bool Wait(std::uint32_t timeoutMs) override;
  std::unique_ptr<VixGuestOS::Process> Clone() override { return std::make_unique<ProcessAccess>(*this); }

 private:
  std::shared_ptr<GuestOSAccessPoint> accessPoint_;
  std::int64_t pid_;
  std::string name_;
  std::shared_ptr<const std::int32_t> exitCode_;
};

// The name a started program's process gets: the path after its last "/",
// or the whole path when it has none or ends with one.
std::string ProgramName(const std::string& programPath);

}  // namespace VirtualWareRaw
