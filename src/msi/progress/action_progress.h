#pragma once

// Follows a phase by counting action starts up to a maximum, for the part of
// a run before the installer announces any ticks.

#include <cstdint>
#include <string>

#include "core/installer/progress_callback.h"
#include "msi/progress/progress_handler.h"

namespace EnterpriseInstaller::Msi {

class ActionProgress : public ProgressHandler {
 public:
  // The sink must outlive this object.
  ActionProgress(ProgressCallback& sink, std::uint32_t maxActions);

  void Reset(std::uint32_t, bool) override {}
  void AddTicks(std::uint32_t) override {}
  void SetTicksPerAction(std::uint32_t) override {}
  void ActionTick() override {}
  // Counts the action (up to the maximum) and reports the share counted.
  void ActionStart(const std::wstring& text) override;
  void ActionData(const std::wstring&) override {}

 private:
  ProgressCallback* sink_;
  std::uint32_t maxActions_;
  std::uint32_t actionCount_ = 0;
};

}  // namespace EnterpriseInstaller::Msi
