/*
 * Builds a map from component id to Account out of the specification's units, then answers lookups
 * from that map alone.
 */
#include "installer/framework/accounts/account_management.h"

#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/settings/service_user_unit_settings.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

AccountManagement::AccountManagement(const EnterpriseInstaller::SpecificationPtr& specification) {
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  auto filter = std::make_shared<EnterpriseInstaller::PropertyFilter>();
  // Units without the account property are filtered out, so a lookup of their id ends in the "no
  // account" error.
  filter->AddPresent(EnterpriseInstaller::ServiceUserUnitSettings::kAccount);
  for (const auto& unit : specification->GetUnits(filter)) {
    // If two units share an id, the later one replaces the earlier.
    accounts_[unit->GetProperty("id")] = std::make_shared<Account>(unit);
  }
}

std::shared_ptr<Account> AccountManagement::GetAccountFor(const std::wstring& componentId) const {
  const auto found = accounts_.find(componentId);
  if (found == accounts_.end()) {
    const std::wstring text =
        Common::Format(Common::GetLocalizedString(Common::Msg::NoAccountForComponent), componentId);
    throw Common::Error(COMMON_ERROR_LOCATION, kNoAccountForComponentCode, text.c_str());
  }
  // Callers asking for one id share the same Account, and so its listeners.
  return found->second;
}

}  // namespace OrvaInstaller
