/*
 * Blocks SIGINT and SIGTERM and lets a detached thread collect them with sigwait, turning each
 * into a RunEnding request; the quiet run's stopper is registered before that thread starts, so it
 * is in place for the thread's first request.
 */
#include "app/startup/signal_cancellation.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "app/application/app_errors.h"
#include "app/console/run_cancellation.h"
#include "app/startup/run_ending.h"
#include "core/i18n/catalog.h"

namespace OrvaInstaller {

void CancelRunOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // sigwait needs the signals blocked; if blocking fails, no stopper or thread is set up and the
  // signals keep their existing handling.
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  // For the life of the process: a quiet run may start any time.
  static const std::unique_ptr<RunEnding::Registration> quietRun =
      RunEnding::Instance().AddStopper([] { RunCancellation::Instance().Cancel(); });
  std::thread([signals] {
    while (true) {
      int number = 0;
      if (sigwait(&signals, &number) != 0) continue;
      const Common::Error cancelled(COMMON_ERROR_LOCATION, kCancelledByUserCode,
                                    Common::GetLocalizedString(Common::Msg::AppOperationCanceledByUser));
      RunEnding::Instance().Request(
          cancelled, number == SIGINT ? "Interrupted: cancelling the run." : "Terminated: cancelling the run.");
    }
  }).detach();
}

}  // namespace OrvaInstaller
