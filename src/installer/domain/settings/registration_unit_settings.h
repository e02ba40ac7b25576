#pragma once

// The unit "registration": how the installed agent registers with the cloud
// (the mode texts are in installer/domain/keys/setting_values.h), where, and
// with which credentials, token or script.

#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class RegistrationUnitSettings : public UnitSettings {
 public:
  static constexpr char kMode[] = "settings.mode";
  // The cloud address the agent registers with.
  static constexpr char kAddress[] = "settings.address";
  // The data centre that holds the account.
  static constexpr char kDcAddress[] = "settings.dcAddress";
  static constexpr char kLogin[] = "settings.login";
  static constexpr char kPassword[] = "settings.password";
  static constexpr char kAccessToken[] = "settings.accessToken";
  static constexpr char kRegToken[] = "settings.regToken";
  static constexpr char kTenant[] = "settings.tenant";
  // Its presence alone asks for a required registration.
  static constexpr char kAlternativeAddresses[] = "settings.alternativeAddresses";
  static constexpr char kTransport[] = "settings.transport";
  static constexpr char kTransportPinnedPublicKey[] = "settings.transport.pinnedPublicKey";
  static constexpr char kDeploymentTag[] = "settings.deploymentTag";
  static constexpr char kScript[] = "settings.script";
  static constexpr char kScriptParams[] = "settings.scriptParams";
  // The script's row in the package's Binary table.
  static constexpr char kScriptBinary[] = "settings.scriptBinary";

  // A null unit raises 0x624E20.
  explicit RegistrationUnitSettings(SpecificationUnitPtr unit);
  static std::optional<RegistrationUnitSettings> Find(const Specification& specification);

  std::wstring Mode() const;
  void SetMode(const std::wstring& mode) const;
  std::wstring Address() const;
  void SetAddress(const std::wstring& address) const;
  std::wstring DcAddress() const;
  void SetDcAddress(const std::wstring& address) const;
  std::wstring Login() const;
  void SetLogin(const std::wstring& login) const;
  std::wstring Password() const;
  void SetPassword(const std::wstring& password) const;
  std::wstring AccessToken() const;
  std::wstring RegToken() const;
  void SetRegToken(const std::wstring& token) const;
  std::wstring Tenant() const;
  std::wstring Transport() const;
  std::wstring TransportPinnedPublicKey() const;
  std::wstring DeploymentTag() const;
  std::wstring Script() const;
  std::wstring ScriptParams() const;
  std::wstring ScriptBinary() const;
};

}  // namespace EnterpriseInstaller
