/*
 * Runs an UpdateDiskUsageOperation while the progress page is up, then reads the refreshed figures
 * from the same shared logic and turns them into one of two wizard commands.
 */
#include "ui/wizard/settings/check_disk_space_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

PageCheckDiskSpace::PageCheckDiskSpace(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : PageInfiniteProgress(parent, Common::GetLocalizedString(Common::Msg::InstallPathCalculating)),
      logic_(std::move(logic)),
      computation_(*this, [this](CheckOutcome outcome, const Common::Error&) { ComputationEnded(outcome); }) {
  debugName_ = L"::PageCheckDiskSpace";
}

void PageCheckDiskSpace::Show() {
  computation_.Start(std::make_shared<UpdateDiskUsageOperation>(logic_));
  PageInfiniteProgress::Show();
}

void PageCheckDiskSpace::ComputationEnded(CheckOutcome outcome) {
  // The outcome is tested first: after a failed or cancelled computation HasEnoughSpace is not
  // asked, since its figures may be out of date, and the short-of-space command goes out.
  const bool enough = outcome == CheckOutcome::kPassed && logic_->GetDiskUsageManagement()->HasEnoughSpace();
  SendCommand(enough ? kDiskSpaceSufficientCommand : kDiskSpaceShortCommand, false);
}

}  // namespace OrvaInstaller
