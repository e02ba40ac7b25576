/*
 * Holds each report in PassWhenOpen until no Shut is outstanding, then forwards it on the
 * reporting thread. The lock is let go before the target is called, so a slow target does not
 * block Shut or Open.
 */
#include "ui/wizard/progress/progress_gate.h"

namespace OrvaInstaller {

void ProgressGate::PassWhenOpen() {
  std::unique_lock<std::mutex> hold(lock_);
  opened_.wait(hold, [this] { return shut_ == 0; });
}

void ProgressGate::SetStage(std::uint32_t stage, const std::wstring& text, std::uint32_t flags) {
  PassWhenOpen();
  // The pointer is read once, so a SetTarget(nullptr) between the test and the call cannot turn it
  // into a null call.
  if (EnterpriseInstaller::ProgressCallback* target = target_) target->SetStage(stage, text, flags);
}

void ProgressGate::SetProgress(std::uint32_t percent, const std::wstring& text) {
  PassWhenOpen();
  if (EnterpriseInstaller::ProgressCallback* target = target_) target->SetProgress(percent, text);
}

void ProgressGate::Shut() {
  std::lock_guard<std::mutex> hold(lock_);
  ++shut_;
}

void ProgressGate::Open() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // After two Shuts the first Open takes the count from 2 to 1 and returns; the second reaches 0
    // and wakes the waiting workers.
    if (shut_ == 0 || --shut_ != 0) return;
  }
  opened_.notify_all();
}

void ProgressGate::Release() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    shut_ = 0;
  }
  opened_.notify_all();
}

}  // namespace OrvaInstaller
