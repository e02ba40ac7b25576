#include "ui/wizard/settings/check_disk_space_page.h"

#include "core/i18n/catalog.h"
#include "core/message_keys.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/disk/update_disk_usage_operation.h"
#include "ui/wizard/ids/command_ids.h"

namespace OrvaInstaller {

PageCheckDiskSpace::PageCheckDiskSpace(WTLWidgets::Object* parent, std::shared_ptr<InstallerLogicBase> logic)
    : PageInfiniteProgress(parent, Common::GetLocalizedString(Common::Msg::InstallPathCalculating)),
      logic_(std::move(logic)) {
  debugName_ = L"::PageCheckDiskSpace";
}

PageCheckDiskSpace::~PageCheckDiskSpace() { launcher_.reset(); }

void PageCheckDiskSpace::Show() {
  launcher_.reset();
  launcher_ = std::make_unique<OperationLauncher>(this);
  launcher_->Add(std::make_shared<UpdateDiskUsageOperation>(logic_));
  launcher_->Start();
  PageInfiniteProgress::Show();
}

void PageCheckDiskSpace::OnError(const Common::Error&) { SendCommand(kDiskSpaceShortCommand, false); }

void PageCheckDiskSpace::OnCancelled() { SendCommand(kDiskSpaceShortCommand, false); }

void PageCheckDiskSpace::OnCompleted() {
  SendCommand(logic_->GetDiskUsageManagement()->HasEnoughSpace() ? kDiskSpaceSufficientCommand : kDiskSpaceShortCommand,
              false);
}

}  // namespace OrvaInstaller
