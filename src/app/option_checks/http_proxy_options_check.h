#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// The HTTP proxy mode ("none", "system", "custom") and the proxy's address,
// login and password. An address that is used (mode "custom" or no mode)
// and gives a port must give a number from 1 to 65535.
class HttpProxyOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit HttpProxyOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  void CheckAddressPort(EnterpriseInstaller::IssueConsumer& consumer) const;

  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
