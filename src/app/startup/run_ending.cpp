/*
 * Coordinates ending a run on request, with one mutex guarding the request state, the outcome and
 * the list of stoppers. The first Request stores the outcome, calls the stoppers and starts a
 * watchdog thread; a second Request or the watchdog's timeout calls the exit function.
 */
#include "app/startup/run_ending.h"

#include <unistd.h>

#include "core/strings/format.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

RunEnding::RunEnding(std::chrono::milliseconds bound, Exit exit) : bound_(bound), exit_(std::move(exit)) {}

RunEnding::~RunEnding() {
  {
    std::lock_guard hold(lock_);
    destroyed_ = true;
  }
  // Notified and joined after the lock is released, because the watchdog must take the lock again
  // to see destroyed_ and return.
  watchdogWake_.notify_all();
  if (watchdog_.joinable()) watchdog_.join();
}

RunEnding& RunEnding::Instance() {
  // The mask keeps the low byte: code 0x624E23 ends the process with 0x23, which is 35.
  static RunEnding* const ending = new RunEnding(kBound, [](std::uint32_t code) { ::_exit(code & 0xFF); });
  return *ending;
}

void RunEnding::Request(const Common::Error& outcome, const std::string& why) {
  std::lock_guard hold(lock_);
  Logging::LogString(Logging::INFORMATION, nullptr, why);
  if (requested_) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Asked again to end: ending at once.");
    exit_(outcome_.GetCode());
    return;
  }
  requested_ = true;
  outcome_ = outcome;
  // Called under the lock, so a Registration being destroyed on another thread waits until they
  // have finished.
  for (const std::function<void()>& stop : stoppers_) stop();
  watchdog_ = std::thread(&RunEnding::WaitForBound, this);
}

Common::Error RunEnding::Outcome() const {
  std::lock_guard hold(lock_);
  return outcome_;
}

std::unique_ptr<RunEnding::Registration> RunEnding::AddStopper(std::function<void()> stop) {
  std::lock_guard hold(lock_);
  if (requested_) stop();
  // Stored even when already called, so the Registration has an entry to erase; list iterators
  // stay valid while other entries come and go.
  return std::make_unique<Registration>(*this, stoppers_.insert(stoppers_.end(), std::move(stop)));
}

RunEnding::Registration::~Registration() {
  std::lock_guard hold(ending_->lock_);
  ending_->stoppers_.erase(stopper_);
}

void RunEnding::WaitForBound() {
  std::unique_lock hold(lock_);
  // The wait releases the lock, so a second Request can still get in; true means the object is
  // being destroyed and the process must not be ended.
  if (watchdogWake_.wait_for(hold, bound_, [this] { return destroyed_; })) return;
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(std::string("The run has not ended within {0} s of the request: ending at once."),
                                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(bound_).count())));
  exit_(outcome_.GetCode());
}

}  // namespace OrvaInstaller
