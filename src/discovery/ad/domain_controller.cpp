#include "discovery/ad/domain_controller.h"

#include "core/error/error.h"
#include "platform/accounts.h"

namespace DedIzeriz::AD {

bool IsDomainController() {
  Platform::DsRolePrimaryDomainInfoBasic info;
  if (const std::uint32_t status = Platform::DsRoleGetPrimaryDomainInformation(nullptr, info); status != 0) {
    throw Common::Error(COMMON_ERROR_LOCATION, kAdsiFailed,
                        L"An error has occurred while running the Active Directory Service Interfaces API.")
        .AddWindowsError(status);
  }
  return info.machineRole == Platform::DsRoleMachineRole::BackupDomainController ||
         info.machineRole == Platform::DsRoleMachineRole::PrimaryDomainController;
}

}  // namespace DedIzeriz::AD
