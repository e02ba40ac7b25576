#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// The management server's database: its kind ("built-in" or "mssql"), the SQL
// Server instance and the authentication ("service-account" or user:password).
class QmsDbOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit QmsDbOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
