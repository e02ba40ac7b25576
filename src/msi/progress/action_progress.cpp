/*
 * Each action start raises a counter that stops at the maximum, then reports its share: of 200
 * actions, the 50th reports 25 percent.
 */
#include "msi/progress/action_progress.h"

#include "msi/progress/phase_percent.h"

namespace EnterpriseInstaller::Msi {

ActionProgress::ActionProgress(ProgressCallback& sink, std::uint32_t maxActions)
    : sink_(&sink), maxActions_(maxActions) {}

void ActionProgress::ActionStart(const std::wstring&) {
  if (actionCount_ < maxActions_) ++actionCount_;
  sink_->SetProgress(PhasePercent(actionCount_, maxActions_), std::wstring());
}

}  // namespace EnterpriseInstaller::Msi
