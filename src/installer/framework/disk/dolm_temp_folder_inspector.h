#pragma once

// Reminds that the Exchange agent keeps temporary data in the program-data
// folder, whose volume needs room for it, when that agent is chosen.

#include "installer/domain/inspection/inspector.h"
#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

class DolmTempFolderInspector : public Inspector {
 public:
  explicit DolmTempFolderInspector(SpecificationPtr specification);

  // One note (a warning) when the Exchange agent is selected and not
  // disabled; nothing otherwise.
  void Examine(MessageConsumer& consumer) override;

 private:
  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
