#pragma once

// Follows a phase by the installer's ticks between two master resets. In a
// rollback (a backward reset) the share runs from 100 down to 0.

#include <cstdint>
#include <string>

#include "core/installer/progress_callback.h"
#include "msi/progress/progress_handler.h"

namespace EnterpriseInstaller::Msi {

class TicksProgress : public ProgressHandler {
 public:
  // The sink must outlive this object.
  explicit TicksProgress(ProgressCallback& sink);

  void Reset(std::uint32_t totalTicks, bool forward) override;
  // Counts wrap like the installer's unsigned counts.
  void AddTicks(std::uint32_t ticks) override;
  void SetTicksPerAction(std::uint32_t ticks) override;
  void ActionTick() override;
  // Reports the share again; the text is not used.
  void ActionStart(const std::wstring& text) override;
  void ActionData(const std::wstring&) override {}

 private:
  void Report();

  ProgressCallback* sink_;
  std::uint32_t totalTicks_ = 0;
  std::uint32_t doneTicks_ = 0;
  std::uint32_t ticksPerAction_ = 10;
  bool forward_ = true;
};

}  // namespace EnterpriseInstaller::Msi
