#pragma once

// The registration settings of the "registration" unit and what the last
// cloud registration check found (kept in memory only). Not locked: one
// thread at a time.

#include <memory>
#include <string>
#include <vector>

#include "cloud/settings/registration_mode.h"
#include "core/error/error.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/framework/accounts/account.h"
#include "installer/framework/registration/vesk_management.h"

namespace OrvaInstaller {

// The whole registration settings; the installer logic holds them through
// the framework's narrower VeskManagement.
class CloudVeskManagement : public VeskManagement {
 public:

  // The https address of the account's backup console, asked of the cloud
  // account server; raises 0x624E20 without an address or credentials.
  virtual std::wstring GetBackupConsoleAddress(const std::string& caBundlePath) = 0;
  virtual void SetAddress(const std::string& address) = 0;
  virtual void SetDcAddress(const std::string& address) = 0;
  virtual void SetCredentials(const Credentials& credentials) = 0;
  virtual void SetRegToken(const std::string& token) = 0;
  virtual std::string GetAddress() const = 0;
  virtual std::string GetDcAddress() const = 0;
  virtual Credentials GetCredentials() const = 0;
  virtual std::string GetRegToken() const = 0;
  virtual void GetScript(std::wstring& script, std::wstring& parameters) const = 0;
  virtual void SetMode(RegistrationMode mode) = 0;
  virtual RegistrationMode GetMode() const = 0;
  virtual void SetValidationError(const Common::Error& error) = 0;
  virtual Common::Error GetValidationError() const = 0;
  virtual void SetUnavailableCriticalHosts(const std::vector<std::string>& hosts) = 0;
  virtual std::vector<std::string> GetUnavailableCriticalHosts() const = 0;
  virtual void SetUnavailableHosts(const std::vector<std::string>& hosts) = 0;
  virtual std::vector<std::string> GetUnavailableHosts() const = 0;
  virtual bool IsEnhancedSecurityEnabled() = 0;
  // Units that register with the cloud (they have the property "registration").
  virtual std::shared_ptr<EnterpriseInstaller::PropertyFilter> GetRegisterableComponentsFilter() const = 0;
};

}  // namespace OrvaInstaller
