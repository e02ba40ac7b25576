#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "core/process/child_process.h"
#include "core/threading/event.h"
#include "installer/framework/operations/installation_result_handlers.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"

namespace OrvaInstaller {

class InstallerLogicBase;

// Runs one prerequisite from the cache directory as a child process and lets
// its result handler judge the exit code. The program is verified first
// (signature and maker) unless the user skipped file trust verification.
class InstallPrerequisiteOperation : public EnterpriseInstaller::Operation {
 public:
  // The log folder of the run is handed in: it belongs to the application,
  // which this library may not reach. The progress callback is not owned.
  // Without a result handler, any non-zero exit code fails.
  InstallPrerequisiteOperation(std::shared_ptr<InstallerLogicBase> logic, std::wstring title, std::wstring commandLine,
                               EnterpriseInstaller::ProgressCallback& progress,
                               std::shared_ptr<InstallationResultHandler> resultHandler, std::wstring logDirectory);

  std::string GetName() override { return "InstallPrerequisiteOperation"; }
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  // Terminates a started child; one started later is terminated at once.
  void Cancel() override;

 private:
  void VerifyProgram(const std::wstring& path, bool skipTrust);
  std::shared_ptr<ChildProcess::Control> Start(const ChildProcess::ProcessParameters& parameters);

  std::shared_ptr<InstallerLogicBase> logic_;
  std::wstring title_;
  std::wstring commandLine_;
  EnterpriseInstaller::ProgressCallback& progress_;
  std::shared_ptr<InstallationResultHandler> resultHandler_;
  std::wstring logDirectory_;
  std::mutex mutex_;  // guards control_ and cancelled_ between Execute and Cancel
  std::shared_ptr<ChildProcess::Control> control_;
  bool cancelled_ = false;
  Common::Event cancel_{false, false};
};

}  // namespace OrvaInstaller
