#pragma once

// The command-line options the installation files declare: every unit with
// "options.group" is one group, and each of its properties "<name>.description"
// declares the option <name> with the unit's check and the option's own
// ".valueType", ".valueDescription", ".property" and ".hidden".

#include <vector>

#include "app/command_line/option_descriptor.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

class SettingsOptionsProvider : public OptionsProvider {
 public:
  explicit SettingsOptionsProvider(EnterpriseInstaller::SpecificationPtr specification);

  // Appends one descriptor per declared option, reading the specification
  // afresh; the texts are copies taken now. A name the parser cannot take
  // (empty, with ",", "=" or blanks, or starting with "-") raises
  // Common::Error 0x627554 and appends nothing.
  void GetOptions(std::vector<OptionDescriptor>& options) override;

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
};

}  // namespace OrvaInstaller
