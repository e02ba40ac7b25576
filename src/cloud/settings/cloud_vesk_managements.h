#pragma once

// The cloud's registration management of each service set of one installer
// logic, kept with its full type where it is made: the logic holds them as
// its narrower VeskManagement, the cloud operations reach them through this.
// One thread at a time, like the logic.

#include <memory>
#include <vector>

#include "cloud/settings/vesk_management.h"
#include "installer/framework/logic/installer_logic.h"

namespace OrvaInstaller {

class CloudVeskManagements {
 public:
  // The one the logic serves now (the local or the MST side); empty before
  // that side's services were set up.
  std::shared_ptr<CloudVeskManagement> Current(const InstallerLogic& logic) const;

 private:
  friend std::shared_ptr<CloudVeskManagements> UseCloudVeskManagement(InstallerLogic& logic);
  VeskManagementPtr Make(EnterpriseInstaller::SpecificationPtr specification);

  // The logic owns them; a set set up again drops its previous one.
  std::vector<std::weak_ptr<CloudVeskManagement>> made_;
};

// Makes the logic create the cloud's registration management for every
// service set from now on, and returns where they are kept typed.
std::shared_ptr<CloudVeskManagements> UseCloudVeskManagement(InstallerLogic& logic);

}  // namespace OrvaInstaller
