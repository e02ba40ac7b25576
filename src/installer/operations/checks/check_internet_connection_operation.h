#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/operations/operation.h"

namespace EnterpriseInstaller {
class QueryRetry;
}

namespace OrvaInstaller {

class InstallerLogicBase;

// Whether the download server publishes this installer's build. The verdict
// ("1" or "0") goes into "internetConnection" of "intermediateSettings";
// every failure reads as "0" and nothing is raised.
class CheckInternetConnectionOperation : public EnterpriseInstaller::Operation {
 public:
  CheckInternetConnectionOperation(std::shared_ptr<InstallerLogicBase> logic,
                                   std::shared_ptr<EnterpriseInstaller::QueryRetry> retry, std::int32_t expectedBuild);

  std::string GetName() override { return "CheckInternetConnectionOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  void Cancel() override {}

 private:
  void Record(bool reached);

  std::shared_ptr<InstallerLogicBase> logic_;
  std::shared_ptr<EnterpriseInstaller::QueryRetry> retry_;
  std::int32_t expectedBuild_;
};

}  // namespace OrvaInstaller
