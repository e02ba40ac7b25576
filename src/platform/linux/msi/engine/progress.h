#pragma once
#include <cstdint>
#include <string>

#include "platform/linux/msi/engine/ui.h"

// Progress records of a run, written the way the Windows Installer writes
// them, keeping count so that each master reset's total is reached.
namespace Platform::MsiEngine {

class ProgressReporter {
 public:
  explicit ProgressReporter(RunMessenger& messenger) : messenger_(messenger) {}

  // "1: 0 2: total 3: 0|1 4: 0|1 ": a master reset, forward or back.
  int Reset(std::uint64_t total, bool forward, bool scriptPhase = false);
  // "1: 1 2: ticks 3: 1 ": each following action data stands for ticks.
  int AnnounceTicks(std::uint64_t ticks);
  // "1: 2 2: ticks ": progress; never beyond the reset's total.
  int Report(std::uint64_t ticks);
  // Reports what is left of the reset's total.
  int Finish();
  // Counts announced ticks for one action-data message.
  void CountAnnounced(std::uint64_t ticks) { done_ += ticks; }

 private:
  RunMessenger& messenger_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
};

}  // namespace Platform::MsiEngine
