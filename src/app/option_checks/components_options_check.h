#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Every name in "add-components" and "remove-components" (comma-separated,
// not trimmed) must be a component a user may choose or a component group.
class ComponentsOptionsCheck : public EnterpriseInstaller::Check {
 public:
  ComponentsOptionsCheck(std::shared_ptr<OptionsProcessor> processor,
                         EnterpriseInstaller::SpecificationPtr specification);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  EnterpriseInstaller::SpecificationPtr specification_;
};

}  // namespace OrvaInstaller
