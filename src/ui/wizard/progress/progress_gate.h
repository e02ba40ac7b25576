#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "core/installer/progress_callback.h"

// The progress callback the installation steps report to, in front of the
// progress page. Threads are never frozen from outside, so this is where a
// running step is held: while the gate is shut, a step's worker that reports
// progress (a download between two pieces, a package run between two of its
// messages) waits inside the report until the gate opens, then the report
// goes on to the target. Shut and Open are counted; Release opens the gate
// whatever the count, for a wizard that goes away while it is shut.
//
// Reports come on the steps' workers; Shut, Open, Release and SetTarget on
// the wizard's thread. The target is not owned and must outlive the reports.
namespace OrvaInstaller {

class ProgressGate : public EnterpriseInstaller::ProgressCallback {
 public:
  ProgressGate() = default;

  // Where reports go from now on; null drops them.
  void SetTarget(EnterpriseInstaller::ProgressCallback* target) { target_ = target; }

  void SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) override;
  void SetProgress(std::uint32_t percent, const std::wstring& text) override;

  void Shut();
  // Without a Shut left to undo, nothing.
  void Open();
  void Release();

 private:
  // Returns once the gate is open.
  void PassWhenOpen();

  std::atomic<EnterpriseInstaller::ProgressCallback*> target_{nullptr};
  std::mutex lock_;
  std::condition_variable opened_;
  int shut_ = 0;  // guarded by lock_
};

}  // namespace OrvaInstaller
