#pragma once

// What the command-line operations need of the installer logic: the
// specification and the options of the command line. The logic provides it
// over its options processor.

#include <memory>
#include <string>
#include <vector>

#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// One declared option as the command-line operations see it.
struct CmdOption {
  std::string name;
  bool takesValue = false;
  // "unit.property" the option's value is written to; empty: none.
  std::string settingsKey;
};

class CmdLogic {
 public:
  CmdLogic() = default;
  CmdLogic(const CmdLogic&) = delete;
  CmdLogic& operator=(const CmdLogic&) = delete;
  virtual ~CmdLogic() = default;

  virtual EnterpriseInstaller::SpecificationPtr GetSpecification() = 0;
  // Every declared option, group by group, each group in declaration order.
  virtual std::vector<CmdOption> GetOptions() = 0;
  // Whether the option was given on the command line.
  virtual bool HasOption(const std::string& name) = 0;
  // The value of a given option that takes one (else the processor's error).
  virtual std::wstring GetOption(const std::string& name) = 0;
};

}  // namespace OrvaInstaller
