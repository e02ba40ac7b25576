#pragma once
#include <stop_token>
#include <string>

#include "installer/framework/operations/operation.h"

// An operation of the wizard's run on a stop token of its own: Execute runs
// the wrapped operation with the token as its thread's call token
// (core/threading/call_cancellation.h), so the client calls it makes (a
// transfer to a silent server, the agent's retry pauses) end soon once it
// stops; Cancel stops the token and passes the cancel on to the wrapped
// operation. A run that was stopped ends as the batch's cancellation, however
// the cut-short call ended (a return, a Common::Error or any other exception):
// its outcome is no failure of the work. A run that was not stopped passes its
// failure on as it came. The log names the wrapped operation.
namespace OrvaInstaller {

class StoppableOperation : public EnterpriseInstaller::Operation {
 public:
  explicit StoppableOperation(EnterpriseInstaller::OperationPtr operation);

  std::string GetName() override { return operation_->GetName(); }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override;

 private:
  EnterpriseInstaller::OperationPtr operation_;
  std::stop_source stop_;
};

}  // namespace OrvaInstaller
