/*
 * Declares the registration settings object that ties a specification to the cloud checks. Choices
 * made through the setters go into the unit found at construction, while the validation error and
 * the lists of hosts and ports live in the object and vanish with it. The two groups are
 * independent: changing the address or mode does not reset earlier findings.
 */
#pragma once

#include "cloud/settings/enhanced_security_api.h"
#include "cloud/settings/vesk_management.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

// Over the "registration" unit of a specification; without that unit the
// setters do nothing and the getters give empty values. A property missing
// from the unit raises 0x624E81.
class CloudVeskManagementImpl : public CloudVeskManagement {
 public:
  CloudVeskManagementImpl(EnterpriseInstaller::SpecificationPtr specification,
                     EnhancedSecurity::EnhancedSecurityApiFactory enhancedSecurity);

  std::wstring GetBackupConsoleAddress(const std::string& caBundlePath) override;
  void SetAddress(const std::string& address) override;
  void SetDcAddress(const std::string& address) override;
  void SetCredentials(const Credentials& credentials) override;
  void SetRegToken(const std::string& token) override;
  std::string GetAddress() const override;
  std::string GetDcAddress() const override;
  Credentials GetCredentials() const override;
  std::string GetRegToken() const override;
  void GetScript(std::wstring& script, std::wstring& parameters) const override;
  void SetMode(RegistrationMode mode) override;
  RegistrationMode GetMode() const override;
  void SetValidationError(const Common::Error& error) override;
  Common::Error GetValidationError() const override;
  void SetUnavailableCriticalHosts(const std::vector<std::string>& hosts) override;
  std::vector<std::string> GetUnavailableCriticalHosts() const override;
  void SetUnavailableHosts(const std::vector<std::string>& hosts) override;
  std::vector<std::string> GetUnavailableHosts() const override;
  bool IsEnhancedSecurityEnabled() override;
  std::shared_ptr<EnterpriseInstaller::PropertyFilter> GetRegisterableComponentsFilter() const override;
  std::vector<std::string> GetUnavailablePorts() const override { return unavailablePorts_; }
  void SetUnavailablePorts(std::vector<std::string> ports) override { unavailablePorts_ = std::move(ports); }

 private:
  // The name is one of the "settings." property names and the value is UTF-8.
  void SetText(const char* name, const std::string& value);
  std::string GetText(const char* name) const;

  EnterpriseInstaller::SpecificationPtr specification_;
  // Looked up once, in the constructor, and null when the specification is null or lacks the unit,
  // so each use tests it first. It must stay declared after specification_, whose value its
  // initializer reads.
  EnterpriseInstaller::SpecificationUnitPtr unit_;
  // May be empty; IsEnhancedSecurityEnabled then answers false.
  EnhancedSecurity::EnhancedSecurityApiFactory enhancedSecurity_;
  // Holds a default-constructed error until the first SetValidationError.
  Common::Error validationError_;
  // This list and the two below are replaced whole by their setters, never appended to.
  std::vector<std::string> unavailableCriticalHosts_;
  std::vector<std::string> unavailableHosts_;
  std::vector<std::string> unavailablePorts_;
};

// The installer logic's registration management of a service set, asking
// the agent-core client about enhanced security.
std::shared_ptr<CloudVeskManagement> CreateCloudVeskManagement(EnterpriseInstaller::SpecificationPtr specification);

}  // namespace OrvaInstaller
