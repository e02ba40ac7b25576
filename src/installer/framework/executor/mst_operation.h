#pragma once

// Runs a local operation against the transform (MST) service set: Execute
// opens an MstModeScope over the logic for the inner operation's run, which
// closes also when it throws (the error passes unchanged). The inner
// operation gets the wrapper's own handler (no window, no owner), not the
// batch's. Its name is "Mst" and the inner name; Cancel goes to the inner
// operation.

#include <memory>
#include <string>

#include "installer/framework/logic/mst_mode_scope.h"
#include "installer/framework/operations/operation.h"

namespace OrvaInstaller {

template <typename Logic>
class MstOperation : public EnterpriseInstaller::Operation {
 public:
  MstOperation(std::shared_ptr<Logic> logic, EnterpriseInstaller::OperationPtr inner)
      : logic_(std::move(logic)), inner_(std::move(inner)) {}

  std::string GetName() override { return "Mst" + inner_->GetName(); }
  void Execute(EnterpriseInstaller::OperationHandler&) override {
    MstModeScope scope(logic_);
    inner_->Execute(handler_);
  }
  void Cancel() override { inner_->Cancel(); }

 private:
  std::shared_ptr<Logic> logic_;
  EnterpriseInstaller::OperationPtr inner_;
  EnterpriseInstaller::OperationHandlerImpl handler_{nullptr, nullptr, nullptr};
};

}  // namespace OrvaInstaller
