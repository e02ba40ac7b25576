#include "app/startup/signal_cancellation.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "app/console/run_cancellation.h"
#include "logging/record/log.h"

namespace OrvaInstaller {

void CancelRunOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return;
  std::thread([signals] {
    while (true) {
      int number = 0;
      if (sigwait(&signals, &number) != 0) continue;
      Logging::LogString(Logging::INFORMATION, nullptr,
                         number == SIGINT ? "Interrupted: cancelling the run." : "Terminated: cancelling the run.");
      RunCancellation::Instance().Cancel();
    }
  }).detach();
}

}  // namespace OrvaInstaller
