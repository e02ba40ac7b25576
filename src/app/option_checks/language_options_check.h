#pragma once

#include <memory>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"

namespace OrvaInstaller {

// "language" must be one of the codes of the resource archive's "locales".
class LanguageOptionsCheck : public EnterpriseInstaller::Check {
 public:
  explicit LanguageOptionsCheck(std::shared_ptr<OptionsProcessor> processor);

  void Run(EnterpriseInstaller::IssueConsumer& consumer) override;

 private:
  std::shared_ptr<OptionsProcessor> processor_;
};

}  // namespace OrvaInstaller
