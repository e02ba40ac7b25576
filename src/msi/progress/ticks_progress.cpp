/*
 * Keeps a running tick count against the total of the last reset and reports the share after every
 * change. With 100 of 400 ticks done it reports 25 going forward and 75 in rollback.
 */
#include "msi/progress/ticks_progress.h"

#include "msi/progress/phase_percent.h"

namespace EnterpriseInstaller::Msi {

TicksProgress::TicksProgress(ProgressCallback& sink) : sink_(&sink) {}

void TicksProgress::Reset(std::uint32_t totalTicks, bool forward) {
  totalTicks_ = totalTicks;
  doneTicks_ = 0;
  forward_ = forward;
  Report();
}

void TicksProgress::AddTicks(std::uint32_t ticks) {
  doneTicks_ += ticks;
  Report();
}

// Affects later action ticks only, so nothing is reported.
void TicksProgress::SetTicksPerAction(std::uint32_t ticks) { ticksPerAction_ = ticks; }

void TicksProgress::ActionTick() {
  doneTicks_ += ticksPerAction_;
  Report();
}

void TicksProgress::ActionStart(const std::wstring&) { Report(); }

void TicksProgress::Report() {
  // A total of 0 counts as done: 100 going forward, 0 in rollback.
  std::uint32_t percent = PhasePercent(doneTicks_, totalTicks_);
  sink_->SetProgress(forward_ ? percent : 100 - percent, std::wstring());
}

}  // namespace EnterpriseInstaller::Msi
