#pragma once

// The GUI runner of the installer logic's steps. Every step makes a new
// OperationLauncher for the wizard's callback, which replaces the current one
// (stopping its batch if it still runs and waiting for its worker, so the
// replaced step reports nothing more and no two steps share the logic at
// once), fills it with freshly made operations in the step's order and
// starts it; the step returns at once and its outcome reaches the callback on
// the UI thread. Each operation runs on the step's stop token
// (StoppableOperation), which only Stop stops: its client calls (a proxy or
// cloud check, the Hyper-V detection's WMI pauses) then end soon, and the
// step as cancelled. Suspend, Resume and Cancel act on the running batch
// (cooperatively: see BatchOperationImpl); Cancel is the step's own, which
// its operations answer as they do.
//
// The operations of most steps live in libraries above this one, so those
// steps are pure here and the product's executor makes them; the launch
// conditions are checked here. All calls come from the UI thread; the
// callbacks and progress callbacks are not owned and must outlive their step.

#include <memory>
#include <stop_token>
#include <vector>

#include "core/installer/progress_callback.h"
#include "installer/domain/inspection/message.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/framework/executor/cancellable_operation_handler.h"
#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "msi/install/cancel_handler.h"
#include "msi/install/messages_callback.h"

namespace OrvaInstaller {

class InstallerLogicExecutorBase : public CancellableOperationHandler {
 public:
  using Consumer = std::shared_ptr<EnterpriseInstaller::MessageConsumer>;
  using Retry = std::shared_ptr<EnterpriseInstaller::QueryRetry>;
  using Progress = EnterpriseInstaller::ProgressCallback;

  explicit InstallerLogicExecutorBase(std::shared_ptr<InstallerLogicBase> logic);
  // Stops a running step and waits for its worker.
  ~InstallerLogicExecutorBase() override;

  void Suspend() override;
  void Resume() override;
  void Cancel() override;
  // Stops the running step without waiting for its worker: the step's token
  // stops, its batch starts nothing more and its callback hears nothing
  // more. For an owner that goes away while a step may still run, so its
  // window never waits for work.
  void Stop();
  // Waits for the workers of stopped steps (soon: their calls are cut
  // short). For that owner once its window has gone, before what it lent the
  // steps (callbacks, progress, dialog hosts) goes too.
  void WaitForStoppedSteps();

  // Resolves the installation files and prepares the command-line options.
  virtual void InitializeInstallation(OperationCallback* callback, Progress* progress, Retry retry) = 0;
  virtual void CheckInternetConnection(OperationCallback* callback, Retry retry) = 0;
  virtual void CheckWmiService(OperationCallback* callback, Retry retry) = 0;
  // CheckLaunchConditionsOperation over the consumer.
  void CheckLaunchConditions(OperationCallback* callback, Consumer issues);
  // The local preparation; the product's operations come between the service
  // account and the disk usage (AddProductOperations).
  virtual void PrepareInstallation(OperationCallback* callback, Consumer issues) = 0;
  virtual void PrepareMstGeneration(OperationCallback* callback) = 0;
  virtual void PrepareInstallationFiles(Progress* progress, OperationCallback* callback) = 0;
  virtual void InstallPrerequisites(Progress* progress, OperationCallback* callback) = 0;
  virtual void Install(Progress* progress, OperationCallback* callback,
                       std::shared_ptr<EnterpriseInstaller::Msi::MessagesCallback> messages,
                       std::shared_ptr<EnterpriseInstaller::Msi::CancelHandler> cancelHandler) = 0;
  virtual void GenerateMst(Progress* progress, OperationCallback* callback) = 0;
  virtual void RebootToContinue(OperationCallback* callback) = 0;

 protected:
  // The product's part of the transform preparation and of the local
  // preparation, appended to the step's list.
  virtual void AddMstOperations(EnterpriseInstaller::OperationList& operations) = 0;
  virtual void AddProductOperations(EnterpriseInstaller::OperationList& operations) = 0;

  // Makes the step: a new launcher for the callback replaces the current
  // one, gets the operations in list order and starts. Virtual so that a
  // test can read a step's list instead of running it.
  virtual void StartStep(OperationCallback* callback, EnterpriseInstaller::OperationList operations);
  const std::shared_ptr<InstallerLogicBase>& Logic() const noexcept { return logic_; }

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  std::unique_ptr<OperationLauncher> launcher_;
  // The running step's.
  std::stop_source stop_;
  // Stopped and not yet waited for.
  std::vector<std::unique_ptr<OperationLauncher>> stopped_;
};

}  // namespace OrvaInstaller
