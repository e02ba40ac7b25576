#pragma once

// The progress receiver of a running operation: the stage it is in and its
// position from 0 to 100 with a text for the progress display.

#include <cstdint>
#include <string>

namespace EnterpriseInstaller {

class ProgressCallback {
 public:
  // Stages reported by an MSI installation run.
  static constexpr std::uint32_t kStageInstalling = 3;
  static constexpr std::uint32_t kStageRollingBack = 4;
  // Flag bit 0 of SetStage asks the progress page for simulated progress.
  static constexpr std::uint32_t kSimulatedProgress = 1;

  ProgressCallback() = default;
  ProgressCallback(const ProgressCallback&) = delete;
  ProgressCallback& operator=(const ProgressCallback&) = delete;
  virtual ~ProgressCallback() = default;

  virtual void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) = 0;
  virtual void SetProgress(std::uint32_t percent, const std::wstring& text) = 0;
};

}  // namespace EnterpriseInstaller
