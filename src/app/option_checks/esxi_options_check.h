#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// The ESXi host: its address, login and password come all together or not at all.
class EsxiOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit EsxiOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
