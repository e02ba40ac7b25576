#pragma once

// What the white-labelling step reads of the installer logic: its product
// profile and the specification of its current service set.

#include <memory>

#include "installer/domain/specification/specification.h"
#include "installer/framework/logic/product_profile.h"

namespace OrvaInstaller {

class WhiteLabelingLogic {
 public:
  WhiteLabelingLogic() = default;
  WhiteLabelingLogic(const WhiteLabelingLogic&) = delete;
  WhiteLabelingLogic& operator=(const WhiteLabelingLogic&) = delete;
  virtual ~WhiteLabelingLogic() = default;

  virtual ProductProfilePtr GetProductProfile() = 0;
  virtual EnterpriseInstaller::SpecificationPtr GetSpecification() = 0;
};

}  // namespace OrvaInstaller
