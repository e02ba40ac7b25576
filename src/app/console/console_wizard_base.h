#pragma once

// The unattended run: seven steps in a fixed order on the calling thread.
// Run returns 0 or the code of the Common::Error that ended the run; the
// steps raise Common::Error.

#include <cstdint>

namespace OrvaInstaller {

class ConsoleWizardBase {
 public:
  ConsoleWizardBase() = default;
  ConsoleWizardBase(const ConsoleWizardBase&) = delete;
  ConsoleWizardBase& operator=(const ConsoleWizardBase&) = delete;
  virtual ~ConsoleWizardBase() = default;

  virtual std::uint32_t Run() = 0;
  virtual void Initialize() = 0;
  virtual void CheckLaunchConditions() = 0;
  virtual void Prepare() = 0;
  virtual void CheckCommandLineOptions() = 0;
  virtual void Tune() = 0;
  virtual void CheckInstallationOpportunity() = 0;
  virtual void Install() = 0;
};

}  // namespace OrvaInstaller
