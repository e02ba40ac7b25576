/*
 * Reads and writes the service account texts in a unit the caller has already looked up. It offers
 * no Find or Get, since the keys live in a component's own unit and not in one of a fixed name.
 * Has(kAccount) tells whether the component has such an account.
 */
#include "installer/domain/settings/service_user_unit_settings.h"

#include <utility>

namespace EnterpriseInstaller {

ServiceUserUnitSettings::ServiceUserUnitSettings(SpecificationUnitPtr unit) : UnitSettings(std::move(unit)) {}

std::wstring ServiceUserUnitSettings::Account() const { return Read(kAccount); }
void ServiceUserUnitSettings::SetAccount(const std::wstring& kind) const { Write(kAccount, kind); }
std::wstring ServiceUserUnitSettings::Login() const { return Read(kLogin); }
void ServiceUserUnitSettings::SetLogin(const std::wstring& login) const { Write(kLogin, login); }
std::wstring ServiceUserUnitSettings::Password() const { return Read(kPassword); }
void ServiceUserUnitSettings::SetPassword(const std::wstring& password) const { Write(kPassword, password); }
// A missing key means that no password is needed, whereas the getter below raises 0x624E81 on one.
bool ServiceUserUnitSettings::IsPasswordRequired() const { return ReadFlagIfPresent(kPasswordRequired); }
bool ServiceUserUnitSettings::IsAdministratorPreferred() const { return ReadFlag(kAdministratorIsPrefered); }

}  // namespace EnterpriseInstaller
