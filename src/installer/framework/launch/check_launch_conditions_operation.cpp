/*
 * Builds a fresh inspection on each Execute and runs four launch checks against the consumer given
 * at construction. The handler passed to Execute is not used, so results leave only through the
 * consumer, which the constructor requires.
 */
#include "installer/framework/launch/check_launch_conditions_operation.h"

#include <utility>

#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/launch_condition_inspectors.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

using namespace EnterpriseInstaller;

CheckLaunchConditionsOperation::CheckLaunchConditionsOperation(std::shared_ptr<MessageConsumer> consumer)
    : consumer_(std::move(consumer)) {
  if (!consumer_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

void CheckLaunchConditionsOperation::Execute(OperationHandler&) {
  InspectionOperation inspection(true);
  // The order matters because an error ends the run: on an unsupported Windows version, the three
  // inspectors below never get to report.
  inspection.AddInspector(std::make_shared<SystemVersionInspector>());
  inspection.AddInspector(std::make_shared<AdminPermissionsInspector>());
  inspection.AddInspector(std::make_shared<MsiVersionInspector>());
  inspection.AddInspector(std::make_shared<ConcurrentInstallationInspector>());
  inspection.RunInspectors(*consumer_);
}

}  // namespace OrvaInstaller
