#pragma once
#include <memory>
#include <stop_token>
#include <string>

#include "core/threading/event.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"

namespace EnterpriseInstaller {
class FilesToInstallResolver;
}

namespace OrvaInstaller {

class InstallerLogicBase;

inline constexpr std::uint32_t kPreparationInternalErrorCode = 0x627530;

// Brings every installation file the chosen components need into the cache
// directory (download, copy or extraction), retrying a failed transfer, and
// verifies the signature of each file that did not come from the program's
// own archive.
class PrepareInstallationFilesOperation : public EnterpriseInstaller::Operation {
 public:
  // The services of the logic's current set are the ones used. The progress
  // callback is not owned.
  PrepareInstallationFilesOperation(std::shared_ptr<InstallerLogicBase> logic,
                                    EnterpriseInstaller::ProgressCallback& progress);
  // With the resolver of the file names given.
  PrepareInstallationFilesOperation(std::shared_ptr<InstallerLogicBase> logic,
                                    EnterpriseInstaller::ProgressCallback& progress,
                                    std::shared_ptr<EnterpriseInstaller::FilesToInstallResolver> resolver);
  ~PrepareInstallationFilesOperation() override;

  std::string GetName() override { return "PrepareInstallationFilesOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  // The transfer in progress, a download or a request for a size, ends
  // with a cancellation error.
  void Cancel() override {
    cancel_.Set();
    calls_.request_stop();
  }

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  EnterpriseInstaller::ProgressCallback& progress_;
  Common::Event cancel_{false, false};
  std::stop_source calls_;
  std::shared_ptr<EnterpriseInstaller::FilesToInstallResolver> resolver_;
};

}  // namespace OrvaInstaller
