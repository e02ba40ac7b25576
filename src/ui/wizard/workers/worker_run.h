#pragma once
#include <functional>
#include <memory>
#include <string>

#include "core/error/error.h"
#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_callback.h"
#include "ui/widgets/object.h"
#include "ui/wizard/workers/dialog_gate.h"

// The one way the wizard does work on a worker, so its window keeps painting
// and answering meanwhile: each Start makes a new OperationLauncher that runs
// the operations in order, each on a stop token of its own
// (StoppableOperation), and one outcome of the whole run comes back to the
// handler on the UI thread through the launcher's relay window: kPassed when
// every operation returned, kFailed with the first failure (the operations
// after it do not run).
//
// One dialog at a time: the outcome waits while a dialog is open over the
// window it would act in (DialogGate). A page's run asks the root of the
// page's widget tree when the outcome comes, and waits on it when it is a gate
// (the wizard); a run of a road waits on the gate it is given; a dialog's own
// run acts at once, its tree's root being the dialog. Meanwhile the run still
// counts as running. A run stopped, started again or destroyed while its
// outcome waits never hears it (a wizard that closes drops it too); one
// cancelled meanwhile hears kCancelled. The log says when an outcome waits.
// A Common::Error that the handler throws for kPassed comes back to it as
// kFailed, held or not. A handler may destroy the run (its page going) unless
// it then throws.
//
// Cancel stops the running operation's token (the operations after it never
// start) and returns at once, without waiting for the worker; the outcome then
// comes as kCancelled, whatever the work made of it. Stop stops the token too,
// then waits for the worker (soon: its calls are cut short), and no outcome of
// that run comes afterwards; so does the destructor. Start while a run is still
// going stops it first; a null operation raises 0x624E20 before anything
// changes. A launcher whose outcome has come is kept until the next Start,
// since the handler runs inside its relay and may start again. UI thread
// only.
namespace OrvaInstaller {

enum class CheckOutcome { kPassed, kFailed, kCancelled };

class WorkerRun : public OperationCallback {
 public:
  // The error is set for kFailed only.
  using Handler = std::function<void(CheckOutcome outcome, const Common::Error& error)>;

  // `owner` (a page or a dialog) and `gate` are not owned and outlive the run.
  WorkerRun(WTLWidgets::Object& owner, Handler handler);
  WorkerRun(DialogGate& gate, Handler handler);
  ~WorkerRun() override;

  void Start(EnterpriseInstaller::OperationList operations);
  void Start(EnterpriseInstaller::OperationPtr operation) {
    Start(EnterpriseInstaller::OperationList{std::move(operation)});
  }
  void Cancel();
  void Stop();
  bool IsRunning() const { return running_; }

  // The launcher's side; tests may report an outcome as the launcher would.
  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  void End(CheckOutcome outcome, const Common::Error& error);
  void Deliver(CheckOutcome outcome, const Common::Error& error);

  std::function<DialogGate*()> gate_;
  Handler handler_;
  // The first operation's, for the log.
  std::string name_;
  bool running_ = false;
  bool cancelled_ = false;
  std::unique_ptr<OperationLauncher> launcher_;
  std::unique_ptr<OperationLauncher> finished_;
  // Made anew by every Start and Stop; a held outcome acts only while the
  // one of its run is alive.
  std::shared_ptr<const bool> current_ = std::make_shared<const bool>(true);
};

// An operation of the name that runs `work`; a failure is thrown from it as
// Common::Error.
EnterpriseInstaller::OperationPtr MakeCallOperation(std::string name, std::function<void()> work);

}  // namespace OrvaInstaller
