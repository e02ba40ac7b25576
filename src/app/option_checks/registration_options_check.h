#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// The registration mode and the options of each mode (login and password, token, script).
class RegistrationOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit RegistrationOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
