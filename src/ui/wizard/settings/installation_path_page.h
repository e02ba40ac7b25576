#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "ui/widgets/label.h"
#include "ui/wizard/ids/command_ids.h"
#include "ui/wizard/pages/infinite_progress_page.h"
#include "ui/wizard/pages/navigation_frame.h"
#include "ui/wizard/settings/folder_row.h"
#include "ui/wizard/workers/worker_run.h"

// The installation folder ("settings.targetDir" of the unit "product") and,
// for the first two drives the installation needs space on, what each must
// have free and has (grey, or orange when the last computation found too
// little space; none in MST mode).
//
// Done (kSettingsDoneCommand) is enabled only for a folder that could be an
// installation folder. An unchanged folder with enough space returns at once
// (kSettingsAcceptedCommand); any other folder is stored and, outside MST
// mode, the disk usage recomputed on a worker while a waiting page stands in
// for this one: enough space then returns, too little keeps the page with the
// lines in orange. The page's own Back (kInstallationPathBackCommand) after
// such a Done writes back the folder the page was shown with and recomputes
// before going back (kBackCommand), so the figures match the folder again. A
// failed or cancelled computation returns to the page as it was. The folder
// kept for Back is taken at every Show. Destroying the page stops a running
// computation's token and waits for its worker: no command comes afterwards.
// UI thread only.
namespace OrvaInstaller {

class PageInstallationPath : public NavigationWizardPage {
 public:
  PageInstallationPath(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic);

  void Show() override;
  bool OnCommand(std::uint32_t id, bool flag) override;
  // The page's Back is its own command.
  void SetBackEnabled(bool enabled) override { Frame().SetButtonEnabled(kInstallationPathBackCommand, enabled); }

  void OnShow() override { UpdateDoneButton(); }
  void OnEditChange(std::uint32_t) override { UpdateDoneButton(); }

  WTLWidgets::EditBoxWidget* GetFolderEdit() const { return row_.edit; }
  WTLWidgets::ButtonWithIcon* GetBrowseButton() const { return row_.browse; }
  WizardPage* GetWaitingPage() const { return waiting_; }

 private:
  void UpdateDoneButton();
  void UpdateDriveLines();
  void StartComputation();
  void ComputationEnded(CheckOutcome outcome);
  // Back from the waiting page, with the figures of the last computation.
  void ReturnFromComputation();

  FolderRow row_;
  // Requirement and free space of the first drive, then of the second.
  std::array<WTLWidgets::Label*, 4> lines_{};
  std::shared_ptr<InstallerLogicBase> logic_;
  std::wstring saved_;
  PageInfiniteProgress* waiting_ = nullptr;
  bool backAfterComputation_ = false;
  // Last: it goes first, and its outcome reaches the members above.
  WorkerRun computation_;
};

}  // namespace OrvaInstaller
