#pragma once
#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace EnterpriseInstaller {
class QueryRetry;
}

namespace OrvaInstaller {

class InstallerLogicBase;

inline constexpr std::uint32_t kWmiServiceNotFoundCode = 0x627559;
inline constexpr std::uint32_t kWmiServiceDisabledCode = 0x62755A;

// Whether the WMI service ("Winmgmt") exists and is not disabled. The verdict
// is recorded, not raised: the text of the last failed check goes into
// "wmiServiceState" of "intermediateSettings", where an inspector reads it.
class CheckWmiServiceOperation : public EnterpriseInstaller::Operation {
 public:
  CheckWmiServiceOperation(std::shared_ptr<InstallerLogicBase> logic,
                           std::shared_ptr<EnterpriseInstaller::QueryRetry> retry);

  std::string GetName() override { return "CheckWmiServiceOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<EnterpriseInstaller::QueryRetry> retry_;
};

}  // namespace OrvaInstaller
