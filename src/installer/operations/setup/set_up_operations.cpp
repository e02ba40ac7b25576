/*
 * Two steps that hand their work to the shared logic object: one sets up the local services, the
 * other the MST services.
 */
#include "installer/operations/setup/set_up_operations.h"

#include <utility>

#include "core/installer/internal_error.h"

namespace OrvaInstaller {

SetUpOperation::SetUpOperation(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {
  // Tests the member: the parameter was moved from and is null by now.
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void SetUpOperation::Execute(EnterpriseInstaller::OperationHandler&) { logic_->SetUpLocalServices(); }

SetUpMstOperation::SetUpMstOperation(std::shared_ptr<InstallerLogicBase> logic) : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void SetUpMstOperation::Execute(EnterpriseInstaller::OperationHandler&) { logic_->SetUpMstServices(); }

}  // namespace OrvaInstaller
