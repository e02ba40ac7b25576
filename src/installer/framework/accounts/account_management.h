#pragma once

// The service accounts of the components: one Account per unit that has
// "settings.serviceUser.account", found once when the service set is made.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "installer/domain/specification/specification.h"
#include "installer/framework/accounts/account.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kNoAccountForComponentCode = 0x627560;

class AccountManagement {
 public:
  // A unit without "id" raises 0x624E81.
  explicit AccountManagement(const EnterpriseInstaller::SpecificationPtr& specification);
  AccountManagement(const AccountManagement&) = delete;
  AccountManagement& operator=(const AccountManagement&) = delete;
  virtual ~AccountManagement() = default;

  // An id without account raises 0x627560 ("There is no account for
  // component '{0}' in the configuration.").
  std::shared_ptr<Account> GetAccountFor(const std::wstring& componentId) const;

 private:
  std::map<std::wstring, std::shared_ptr<Account>> accounts_;
};

}  // namespace OrvaInstaller
