#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// Reports every command-line token that no declared option matched, as it
// stood on the command line (dashes and "=value" included).
class UnrecognizedOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit UnrecognizedOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
