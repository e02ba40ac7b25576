#include "msi/progress/total_progress.h"

#include "msi/progress/action_progress.h"
#include "msi/progress/ticks_progress.h"

namespace EnterpriseInstaller::Msi {
namespace {

// Most runs stay below this many actions before their first master reset.
constexpr std::uint32_t kMaxCountedActions = 200;

constexpr std::size_t kPhasesPerGroup = std::tuple_size_v<decltype(PhaseGroupWidths(0))>;

bool Contains(const std::wstring& text, const wchar_t* part) { return text.find(part) != std::wstring::npos; }

}  // namespace

std::array<int, 4> PhaseGroupWidths(int width) {
  int w0 = static_cast<int>(width * 0.25);
  int w1 = static_cast<int>(width * 0.04);
  int w2 = static_cast<int>(width * 0.7);
  return {w0, w1, w2, width - w0 - w1 - w2};
}

TotalProgress::TotalProgress(ProgressCallback& sink) : sink_(&sink) {
  AddPhaseGroup(0, 100);
  sink_->SetStage(kStageInstalling, std::wstring(), 0);
}

void TotalProgress::Reset(std::uint32_t totalTicks, bool forward) {
  MoveToNextPhase();
  ProgressPhase& phase = phases_[currentPhase_];
  if (!forward) {
    // The rollback runs the display back from where it stands to 0.
    phase.start = 0;
    phase.width = static_cast<int>(lastPosition_);
    sink_->SetStage(kStageRollingBack, std::wstring(), 0);
  }
  phase.handler->Reset(totalTicks, forward);
  if (!forward) {
    textChanged_ = true;
    phase.handler->ActionStart(currentText_);
  }
}

void TotalProgress::AddTicks(std::uint32_t ticks) { CurrentHandler().AddTicks(ticks); }

void TotalProgress::SetTicksPerAction(std::uint32_t ticks) { CurrentHandler().SetTicksPerAction(ticks); }

void TotalProgress::ActionTick() { CurrentHandler().ActionTick(); }

void TotalProgress::ActionStart(const std::wstring& text) {
  // An installation action past the counted phase starts the next tick phase.
  if (currentPhase_ != 0 && Contains(text, L"INSTALL")) MoveToNextPhase();
  if (countingRelated_) {
    countingRelated_ = false;
    ExpandForRelatedProducts(static_cast<std::uint32_t>(relatedCount_));
  }
  if (relatedCount_ == 0 && Contains(text, L"FindRelatedProducts")) countingRelated_ = true;
  currentText_ = text;
  textChanged_ = true;
  CurrentHandler().ActionStart(text);
}

void TotalProgress::ActionData(const std::wstring&) {
  // One action-data message per related product found.
  if (countingRelated_) ++relatedCount_;
}

void TotalProgress::SetStage(std::uint32_t, const std::wstring&, std::uint32_t) {}

void TotalProgress::SetProgress(std::uint32_t percent, const std::wstring&) {
  const ProgressPhase& phase = phases_[currentPhase_];
  std::uint32_t position =
      percent * static_cast<std::uint32_t>(phase.width) / 100 + static_cast<std::uint32_t>(phase.start);
  if (position == lastPosition_ && !textChanged_) return;
  lastPosition_ = position;
  textChanged_ = false;
  sink_->SetProgress(position, currentText_);
}

void TotalProgress::AddPhaseGroup(int start, int width) {
  // The counted actions come first, then one phase per master reset.
  ProgressCallback& face = *this;
  const std::size_t first = phases_.size();
  phases_.push_back(ProgressPhase{std::make_shared<ActionProgress>(face, kMaxCountedActions)});
  for (std::size_t i = 1; i < kPhasesPerGroup; ++i) {
    phases_.push_back(ProgressPhase{std::make_shared<TicksProgress>(face)});
  }
  LayOutPhaseGroup(first, start, width);
}

void TotalProgress::LayOutPhaseGroup(std::size_t first, int start, int width) {
  for (int phaseWidth : PhaseGroupWidths(width)) {
    ProgressPhase& phase = phases_[first++];
    phase.start = start;
    phase.width = phaseWidth;
    start += phaseWidth;
  }
}

// Each related product is upgraded by a nested run with its own resets, so
// the rest of the range is shared by this run and one group per product.
void TotalProgress::ExpandForRelatedProducts(std::uint32_t count) {
  if (count == 0) return;
  const int width = static_cast<int>((100 - lastPosition_) / (count + 1));
  LayOutPhaseGroup(0, static_cast<int>(lastPosition_), width);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ProgressPhase& last = phases_.back();
    AddPhaseGroup(last.start + last.width, width);
  }
}

void TotalProgress::MoveToNextPhase() {
  if (currentPhase_ + 1 < phases_.size()) ++currentPhase_;
}

ProgressHandler& TotalProgress::CurrentHandler() const { return *phases_[currentPhase_].handler; }

}  // namespace EnterpriseInstaller::Msi
