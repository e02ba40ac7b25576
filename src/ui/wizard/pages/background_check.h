#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "core/error/error.h"
#include "installer/framework/operations/operation.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/workers/worker_run.h"

// The check a settings page runs on a worker before it accepts what was
// typed (a host log-in, a proxy, a registration, a protection password), and
// what the page shows meanwhile.
//
// The page, its busy row and its stand-in are not owned and outlive the
// check. The page shows that it is busy in one of two ways:
// - a busy row inside the page: Start shows the row, disables every button
//   of the bar but the page's cancel button and lays the page out; the end
//   hides the row, enables the buttons and lays the page out again;
// - a stand-in page: Start hides the page and shows the stand-in in its
//   place; the end hides the stand-in and, unless the check passed, shows the
//   page again (not through the page's own Show, which would read its
//   settings afresh) and redraws it.
// The check is a WorkerRun of the page: on its own stop token, so the calls
// it makes end soon once it is cancelled. Its outcome comes on the UI thread
// once no dialog is open over the wizard (a check that passes beneath the
// quit question changes nothing until the question has closed; QUIT drops
// it), and reaches the page's handler after the end above, the check no
// longer running. An error thrown by the handler of a passed check comes
// back to it as the check's failure (see WorkerRun).
//
// Cancel asks a running check to stop without waiting for it; its outcome
// comes as kCancelled, whatever the operation made of it. Start while a
// check runs stops it first; its outcome never comes. The destructor stops
// a running check and waits for its worker (soon: its calls are cut short),
// so no outcome comes afterwards: a page declares its check last among its
// members, so that it goes first. UI thread only.
namespace OrvaInstaller {

class BackgroundCheck {
 public:
  // The error is set for kFailed only (and may be empty even then).
  using Handler = std::function<void(CheckOutcome outcome, const Common::Error& error)>;

  // Busy in `row`, a widget inside `page`. The button of `cancelCommand`
  // (when not 0) stays enabled while the check runs: the page answers it
  // with Cancel.
  static std::unique_ptr<BackgroundCheck> WithBusyRow(NavigationWizardPage& page, WTLWidgets::Object* row,
                                                      Handler handler, std::uint32_t cancelCommand = 0);
  // Busy behind `standIn`, a page shown in place of `page`.
  static std::unique_ptr<BackgroundCheck> WithStandIn(NavigationWizardPage& page, WizardPage* standIn,
                                                      Handler handler);
  ~BackgroundCheck();

  // Shows the page busy and runs `operation` on a worker.
  void Start(EnterpriseInstaller::OperationPtr operation);
  // Asks a running check to stop and returns without waiting; its outcome
  // comes as kCancelled.
  void Cancel();
  bool IsRunning() const { return run_.IsRunning(); }

  // The launcher's side; tests may report an outcome as the launcher would.
  void OnError(const Common::Error& error) { run_.OnError(error); }
  void OnCancelled() { run_.OnCancelled(); }
  void OnCompleted() { run_.OnCompleted(); }

 private:
  BackgroundCheck(NavigationWizardPage& page, WTLWidgets::Object* row, WizardPage* standIn, Handler handler,
                  std::uint32_t cancelCommand);
  void End(CheckOutcome outcome, const Common::Error& error);

  NavigationWizardPage& page_;
  WTLWidgets::Object* row_;
  WizardPage* standIn_;
  Handler handler_;
  std::uint32_t cancelCommand_;
  WorkerRun run_;
};

}  // namespace OrvaInstaller
