#pragma once

// A run asked to end from outside: SIGINT or SIGTERM, or the wizard's display
// going away. The first request stops the run the way its own Cancel does:
// every stopper registered (the quiet run's cancellation, the wizard's close)
// is called, and the run then ends by itself: the quiet run with the code of
// its cancelled operation, the graphical run with the request's outcome. A
// second request, or a run still going when the bound has passed since the
// first, ends the process at once with the outcome's code.
//
// Requests come from any thread. Stoppers run on the requesting thread, one
// at a time and never after their registration is gone; they only hand the
// stop to their run (set an event, post a message) and must not call back
// into the RunEnding.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/error/error.h"

namespace OrvaInstaller {

class RunEnding {
 public:
  // How long a run may take to end after the first request: long enough for
  // a package's rollback on a loaded machine.
  static constexpr std::chrono::seconds kBound{30};

  // Ends the process with the code; in tests, records it and returns.
  using Exit = std::function<void(std::uint32_t code)>;

  RunEnding(std::chrono::milliseconds bound, Exit exit);
  RunEnding(const RunEnding&) = delete;
  RunEnding& operator=(const RunEnding&) = delete;
  // Stops waiting for the bound.
  ~RunEnding();

  // The process's own, which ends it with _exit and the code's low byte;
  // never destroyed, so a late signal still finds it.
  static RunEnding& Instance();

  // `why` is logged; the outcome of the first request is the run's.
  void Request(const Common::Error& outcome, const std::string& why);
  // The first request's outcome; empty while none came.
  Common::Error Outcome() const;

  class Registration {
   public:
    Registration(RunEnding& ending, std::list<std::function<void()>>::iterator stopper)
        : ending_(&ending), stopper_(stopper) {}
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    // After it returns, the stopper is not running and is never called again.
    ~Registration();

   private:
    RunEnding* ending_;
    std::list<std::function<void()>>::iterator stopper_;
  };
  // Calls `stop` on the first request; at once when it has come already.
  [[nodiscard]] std::unique_ptr<Registration> AddStopper(std::function<void()> stop);

 private:
  void WaitForBound();

  const std::chrono::milliseconds bound_;
  const Exit exit_;
  mutable std::mutex lock_;
  std::condition_variable watchdogWake_;
  bool destroyed_ = false;
  Common::Error outcome_;
  bool requested_ = false;
  std::list<std::function<void()>> stoppers_;
  std::thread watchdog_;
};

}  // namespace OrvaInstaller
