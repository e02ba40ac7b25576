/*
 * Remembers each management it creates for the logic, so that the full type can be found again
 * from the narrower pointer the logic returns. The link is object identity, and no cast is needed.
 */
#include "cloud/settings/cloud_vesk_managements.h"

#include <algorithm>

#include "cloud/settings/vesk_management_impl.h"

namespace OrvaInstaller {

std::shared_ptr<CloudVeskManagement> CloudVeskManagements::Current(const InstallerLogic& logic) const {
  const VeskManagementPtr current = logic.GetVeskManagement();
  if (!current) return nullptr;
  for (const std::weak_ptr<CloudVeskManagement>& made : made_) {
    std::shared_ptr<CloudVeskManagement> management = made.lock();
    // An expired entry locks to null and can't match, since `current` is not null here. A
    // management made elsewhere ends in the null return.
    if (management.get() == current.get()) return management;
  }
  return nullptr;
}

VeskManagementPtr CloudVeskManagements::Make(EnterpriseInstaller::SpecificationPtr specification) {
  // Dropping expired entries on each creation keeps the list from growing.
  std::erase_if(made_, [](const std::weak_ptr<CloudVeskManagement>& made) { return made.expired(); });
  std::shared_ptr<CloudVeskManagement> management = CreateCloudVeskManagement(std::move(specification));
  made_.push_back(management);
  return management;
}

std::shared_ptr<CloudVeskManagements> UseCloudVeskManagement(InstallerLogic& logic) {
  auto managements = std::make_shared<CloudVeskManagements>();
  // The factory shares ownership, so the list lives as long as the factory does.
  logic.SetVeskManagementFactory([managements](EnterpriseInstaller::SpecificationPtr specification) {
    return managements->Make(std::move(specification));
  });
  return managements;
}

}  // namespace OrvaInstaller
