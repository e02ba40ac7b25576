#pragma once

#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"
#include "installer/framework/logic/white_labeling_logic.h"

namespace OrvaInstaller {

// Records in "settings.whiteLabeling" of the unit "product" whether the
// product is white-labelled ("1" or "0", from the product profile), for the
// generator "WHITE_LABELING". A missing product unit raises 0x624E82.
class ResolveWhiteLabelingOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic is an internal error (0x624E20).
  explicit ResolveWhiteLabelingOperation(std::shared_ptr<WhiteLabelingLogic> logic);

  std::string GetName() override { return "ResolveWhiteLabelingOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<WhiteLabelingLogic> logic_;
};

}  // namespace OrvaInstaller
