#pragma once

// Turns the Windows Installer's resets, ticks and action messages into one
// position from 0 to 100 by splitting the range into phases, each followed by
// a sub-handler that reports the percentage of its own phase.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/installer/progress_callback.h"
#include "msi/progress/progress_handler.h"

namespace EnterpriseInstaller::Msi {

struct ProgressPhase {
  std::shared_ptr<ProgressHandler> handler;
  int start = 0;
  int width = 0;
};

// The widths of the four phases of a group covering width positions: counted
// actions, then one phase per master reset; the last takes what truncation
// leaves.
std::array<int, 4> PhaseGroupWidths(int width);

class TotalProgress : public ProgressHandler, public ProgressCallback {
 public:
  // The sink must outlive this object.
  explicit TotalProgress(ProgressCallback& sink);

  // ProgressHandler
  void Reset(std::uint32_t totalTicks, bool forward) override;
  void AddTicks(std::uint32_t ticks) override;
  void SetTicksPerAction(std::uint32_t ticks) override;
  void ActionTick() override;
  void ActionStart(const std::wstring& text) override;
  void ActionData(const std::wstring& text) override;

  // ProgressCallback: what the sub-handlers report.
  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override;
  void SetProgress(std::uint32_t percent, const std::wstring& text) override;

  const std::vector<ProgressPhase>& Phases() const { return phases_; }
  std::size_t CurrentPhase() const { return currentPhase_; }

 private:
  void AddPhaseGroup(int start, int width);
  // Places the four phases from index `first` as a group over width positions.
  void LayOutPhaseGroup(std::size_t first, int start, int width);
  void ExpandForRelatedProducts(std::uint32_t count);
  void MoveToNextPhase();
  ProgressHandler& CurrentHandler() const;

  ProgressCallback* sink_;
  std::uint32_t lastPosition_ = 0;
  std::wstring currentText_;
  bool textChanged_ = false;
  bool countingRelated_ = false;
  int relatedCount_ = 0;
  std::vector<ProgressPhase> phases_;
  std::size_t currentPhase_ = 0;
};

}  // namespace EnterpriseInstaller::Msi
