#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// The HTTP proxy mode ("none", "system", "custom") and the proxy's address, login and password.
class HttpProxyOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit HttpProxyOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
