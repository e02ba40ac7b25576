#pragma once

// The two services of the installer logic that the command-line operations
// ask for, as plain members.

#include <memory>

#include "app/command_line/options_processor.h"
#include "installer/domain/specification/specification.h"

namespace AppTest {

struct LogicStub {
  EnterpriseInstaller::SpecificationPtr specification;
  std::shared_ptr<OrvaInstaller::OptionsProcessor> processor;

  EnterpriseInstaller::SpecificationPtr GetSpecification() const { return specification; }
  std::shared_ptr<OrvaInstaller::OptionsProcessor> GetOptionsProcessor() const { return processor; }
};

}  // namespace AppTest
