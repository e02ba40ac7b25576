#pragma once
#include <stop_token>
#include <string>

#include "installer/framework/operations/operation.h"

// An operation on a stop token: Execute runs the wrapped operation with the
// token as its thread's call token (core/threading/call_cancellation.h), so
// the client calls it makes (a transfer to a silent server, the agent's retry
// pauses) end soon once it stops. The token is either the operation's own,
// which Cancel stops (a wizard's worker run, where a cancel is a stop), or one
// its owner gives and alone stops (an installation step, whose cancel is the
// wrapped operation's own business and keeps its outcome). Cancel always
// passes on to the wrapped operation. A run whose token was stopped ends as
// the batch's cancellation, however the cut-short call ended (a return, a
// Common::Error or any other exception): its outcome is no failure of the
// work. A run that was not stopped passes its failure on as it came. The log
// names the wrapped operation.
namespace OrvaInstaller {

class StoppableOperation : public EnterpriseInstaller::Operation {
 public:
  // On a token of its own; a null operation raises 0x624E20.
  explicit StoppableOperation(EnterpriseInstaller::OperationPtr operation);
  // On the owner's token.
  StoppableOperation(EnterpriseInstaller::OperationPtr operation, std::stop_token owners);

  std::string GetName() override { return operation_->GetName(); }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override;

 private:
  EnterpriseInstaller::OperationPtr operation_;
  // Without a stop state when the owner's token is used: stopping it then
  // does nothing.
  std::stop_source own_;
  std::stop_token token_;
};

}  // namespace OrvaInstaller
