/*
 * Assembles sets of inspectors and runs them at two points of the setup, sending what they find to
 * a consumer supplied by the caller. The first operation looks at the specification, the packages,
 * the machine and disk usage; the second, meant for after the choice of components, looks only at
 * packages and installation modes. Each Execute builds its inspection anew from the logic, so
 * repeated runs do not pile up inspectors.
 */
#include "installer/operations/checks/check_installation_options_operation.h"

#include <utility>

#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/product_inspectors.h"
#include "installer/domain/inspection/settings_inspectors.h"
#include "installer/domain/keys/component_ids.h"
#include "installer/framework/disk/disk_usage_inspector.h"
#include "installer/framework/disk/dolm_temp_folder_inspector.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// Shared by both constructors, so that Execute can use the two pointers without testing them.
void RequireBoth(const std::shared_ptr<InstallerLogicBase>& logic, const IssuesConsumerPtr& consumer) {
  if (!logic || !consumer) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

}  // namespace

CheckInstallationOptionsOperation::CheckInstallationOptionsOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                                     IssuesConsumerPtr consumer)
    : logic_(std::move(logic)), consumer_(std::move(consumer)) {
  // Tests the members, because the parameters have been moved from and are empty by now.
  RequireBoth(logic_, consumer_);
}

void CheckInstallationOptionsOperation::Execute(EI::OperationHandler&) {
  // Held by a shared pointer because AddProductInspectors is handed the inspection to add to it.
  auto inspection = std::make_shared<EI::InspectionOperation>(false);
  const EI::SpecificationPtr specification = logic_->GetSpecification();
  inspection->AddInspector(std::make_shared<EI::MandatoryComponentInspector>(specification, EI::kAgentForSqlId));
  inspection->AddInspector(
      std::make_shared<EI::RestrictedProductsInspector>(logic_->GetPackageRepository(), logic_->GetMachine()));
  inspection->AddInspector(
      std::make_shared<EI::DetectDowngradeInspector>(logic_->GetPackageRepository(), logic_->GetMachine()));
  // The logic adds its own inspectors here, after the downgrade check and before the temporary
  // folder check; moving this call changes the order in which they are added.
  logic_->AddProductInspectors(inspection);
  inspection->AddInspector(std::make_shared<EI::DolmTempFolderInspector>(specification));
  inspection->AddInspector(std::make_shared<EI::CheckKb940349Inspector>());
  inspection->AddInspector(
      std::make_shared<EI::DiskUsageInspector>(logic_->GetDiskUsageManagement(), logic_->GetProductExpert()));
  // Up to here inspectors were only collected; this call runs them, so it has to stay last.
  inspection->RunInspectors(*consumer_);
}

CheckInstallationOptionsAgainOperation::CheckInstallationOptionsAgainOperation(
    std::shared_ptr<InstallerLogicBase> logic, IssuesConsumerPtr consumer)
    : logic_(std::move(logic)), consumer_(std::move(consumer)) {
  RequireBoth(logic_, consumer_);
}

void CheckInstallationOptionsAgainOperation::Execute(EI::OperationHandler&) {
  // No one else adds to this inspection, so a local object is enough.
  EI::InspectionOperation inspection(false);
  inspection.AddInspector(std::make_shared<EI::EmptyInstallationInspector>(logic_->GetPackageRepository(),
                                                                          logic_->GetInstallationModeService()));
  inspection.RunInspectors(*consumer_);
}

}  // namespace OrvaInstaller
