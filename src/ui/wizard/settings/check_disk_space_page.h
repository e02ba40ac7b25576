#pragma once
#include <memory>

#include "installer/framework/launcher/operation_launcher.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation_callback.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/infinite_progress_page.h"

// A waiting page that recomputes the disk usage on a worker each time it is
// shown (for example after the selection changed) and then tells the wizard:
// kDiskSpaceSufficientCommand when the space suffices, kDiskSpaceShortCommand
// when it does not or the computation failed or was cancelled. UI thread
// only.
namespace OrvaInstaller {

class PageCheckDiskSpace : public PageInfiniteProgress, public OperationCallback {
 public:
  PageCheckDiskSpace(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);
  ~PageCheckDiskSpace() override;

  void Show() override;

  void OnError(const Common::Error& error) override;
  void OnCancelled() override;
  void OnCompleted() override;

 private:
  std::shared_ptr<InstallerLogicBase> logic_;
  std::unique_ptr<OperationLauncher> launcher_;
};

}  // namespace OrvaInstaller
