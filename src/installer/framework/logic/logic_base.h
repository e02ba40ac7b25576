#pragma once

// What the application hands to the installer logic right after making it:
// the product profile. The command line reaches the operations from the
// application, not through the logic.

#include <memory>

#include "installer/framework/logic/white_labeling_logic.h"

namespace OrvaInstaller {

class LogicBase : public WhiteLabelingLogic {
 public:
  void SetProductProfile(ProductProfilePtr profile) { productProfile_ = std::move(profile); }
  ProductProfilePtr GetProductProfile() override { return productProfile_; }

 private:
  ProductProfilePtr productProfile_;
};

}  // namespace OrvaInstaller
