#pragma once
#include <memory>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/workers/worker_run.h"

// A waiting page that recomputes the disk usage on a worker each time it is
// shown (for example after the selection changed) and then tells the wizard:
// kDiskSpaceSufficientCommand when the space suffices, kDiskSpaceShortCommand
// when it does not or the computation failed or was cancelled. A Show while a
// computation runs stops it first. Destroying the page stops the
// computation's token and waits for its worker: no command comes afterwards.
// UI thread only.
namespace OrvaInstaller {

class PageCheckDiskSpace : public PageInfiniteProgress {
 public:
  PageCheckDiskSpace(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  void Show() override;

 private:
  void ComputationEnded(CheckOutcome outcome);

  std::shared_ptr<InstallerLogicBase> logic_;
  // Last: it goes first, and its outcome reaches the members above.
  WorkerRun computation_;
};

}  // namespace OrvaInstaller
