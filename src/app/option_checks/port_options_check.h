#pragma once

#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// One TCP port option: decimal digits only, a number from 1 to 65535.
class PortOptionsCheck : public EnterpriseInstaller::Check {
 public:
  PortOptionsCheck(std::shared_ptr<OptionsProcessor> processor, std::string option);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  std::string option_;
};

}  // namespace OrvaInstaller
