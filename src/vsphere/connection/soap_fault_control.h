#pragma once

// Whether a failed vim25 call is repeated: a fault control holds the budget
// of one run of one operation (re-attempts after vim faults, re-log-ins
// after NotAuthenticated) and may log in again, wait for a blocking task or
// pause before saying yes. Its counters only decrease.

#include <cstdint>
#include <memory>

#include "core/error/error.h"

namespace VirtualWareRaw {

class VixSupp;

class SoapFaultControl {
 public:
  virtual ~SoapFaultControl() = default;
  // True: repeat the call. Throws what a Relogon or a task wait throws.
  virtual bool TakeDecision(VixSupp& session, const Common::Error& error) = 0;
};

// The pause before a repeat after a vim fault.
inline constexpr std::uint32_t kReattemptPauseMs = 3000;

std::shared_ptr<SoapFaultControl> CreateSoapFaultControl(std::int32_t reattempts, std::int32_t reconnects);

// A snapshot quiesce fault: FilesystemQuiesceFault, ApplicationQuiesceFault
// or GenericVmConfigFault, converted or not.
bool IsSnapshotQuiesceFault(const Common::Error& error);

}  // namespace VirtualWareRaw
