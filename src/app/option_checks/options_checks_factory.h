#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/command_line/options_processor.h"
#include "app/option_checks/check.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// The option checks by the names the settings schema gives them
// ("UNRECOGNIZED_OPTIONS", "COMPONENTS", "REGISTRATION", "HTTP_PROXY", ...).
// Names match exactly; every Create makes a new check.
class OptionsChecksFactory : public EnterpriseInstaller::ChecksFactory {
 public:
  OptionsChecksFactory(std::shared_ptr<OptionsProcessor> processor,
                       EnterpriseInstaller::SpecificationPtr specification);

  std::shared_ptr<EnterpriseInstaller::Check> Create(const std::string& name) const override;

 private:
  using Creator = std::function<std::shared_ptr<EnterpriseInstaller::Check>()>;

  std::map<std::string, Creator> creators_;
  std::shared_ptr<OptionsProcessor> processor_;
  EnterpriseInstaller::SpecificationPtr specification_;
};

}  // namespace OrvaInstaller
