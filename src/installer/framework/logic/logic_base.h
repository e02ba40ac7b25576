#pragma once

// What the application hands to the installer logic right after making it.
// The options processor belongs to the application library: the logic only
// keeps it for the operations that ask for it.

#include <memory>

#include "installer/framework/logic/white_labeling_logic.h"

namespace OrvaInstaller {

class OptionsProcessor;

class LogicBase : public WhiteLabelingLogic {
 public:
  void SetOptionsProcessor(std::shared_ptr<OptionsProcessor> processor) { optionsProcessor_ = std::move(processor); }
  std::shared_ptr<OptionsProcessor> GetOptionsProcessor() const { return optionsProcessor_; }

  void SetProductProfile(ProductProfilePtr profile) { productProfile_ = std::move(profile); }
  ProductProfilePtr GetProductProfile() override { return productProfile_; }

 private:
  std::shared_ptr<OptionsProcessor> optionsProcessor_;
  ProductProfilePtr productProfile_;
};

}  // namespace OrvaInstaller
