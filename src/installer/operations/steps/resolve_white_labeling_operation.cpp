/*
 * Copies the white-label flag of the product profile into the product unit of the specification.
 * Execute takes both from the shared logic object and writes through ProductUnitSettings, so later
 * readers of the specification see the result without asking the profile.
 */
#include "installer/operations/steps/resolve_white_labeling_operation.h"

#include <utility>

#include "core/strings/format.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/product_unit_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

ResolveWhiteLabelingOperation::ResolveWhiteLabelingOperation(std::shared_ptr<WhiteLabelingLogic> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveWhiteLabelingOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  ProductProfilePtr profile = logic_->GetProductProfile();
  EnterpriseInstaller::SpecificationPtr specification = logic_->GetSpecification();
  // Both are checked before the write, so a missing profile raises an error instead of leaving a
  // value that looks resolved.
  if (!profile || !specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  const bool whiteLabeled = profile->IsWhiteLabeled();
  EnterpriseInstaller::ProductUnitSettings::Get(*specification).SetWhiteLabeled(whiteLabeled);
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("resolved white labeling: '{0}'.",
                                    whiteLabeled ? EnterpriseInstaller::kTrueValue : EnterpriseInstaller::kFalseValue));
}

}  // namespace OrvaInstaller
