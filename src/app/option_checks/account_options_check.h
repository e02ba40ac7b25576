#pragma once

#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

struct AccountOptionNames {
  std::string account;   // "system", "new" or "custom"
  std::string login;     // only with "custom"
  std::string password;  // only with "custom"
};

// The logon account of one service: the account option and its login and
// password companions. Which accounts exist is decided later.
class AccountOptionsCheck : public EnterpriseInstaller::Check {
 public:
  AccountOptionsCheck(std::shared_ptr<OptionsProcessor> processor, AccountOptionNames names);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
  AccountOptionNames names_;
};

}  // namespace OrvaInstaller
