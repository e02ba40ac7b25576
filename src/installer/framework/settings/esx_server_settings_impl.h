#pragma once

// The ESX settings over the unit "agentForEsx". Without the unit the getters
// answer the empty text and SetServer does nothing; a key the unit lacks
// raises 0x624E81.

#include <optional>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/settings/esx_server_unit_settings.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/specification/specification.h"
#include "installer/framework/settings/esx_server_settings.h"

namespace OrvaInstaller {

class ESXServerSettingsImpl : public ESXServerSettings {
 public:
  // The check logs in through the vSphere library. It trusts the host by
  // the unit's pinned thumbprint when there is one (a pin made by
  // TrustCertificate only for its host), else not at all when
  // "skip-https-cert-verification" was applied to the specification, else
  // by the machine's CA stores.
  ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                        EnterpriseInstaller::ComponentExpertPtr expert);

  bool IsNeeded() override;
  bool IsComplete() override;
  std::wstring GetHost() override;
  std::wstring GetUser() override;
  std::wstring GetPassword() override;
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) override;
  void TrustCertificate(const std::wstring& host, const std::wstring& fingerprint) override;
  std::unique_ptr<EnterpriseInstaller::Operation> CreateCheckOperation(const std::wstring& host,
                                                                      const std::wstring& user,
                                                                      const std::wstring& password) override;

 private:
  bool required_;
  std::optional<EnterpriseInstaller::EsxServerUnitSettings> settings_;
  std::optional<EnterpriseInstaller::InstallationFilesUnitSettings> files_;
  EnterpriseInstaller::ComponentExpertPtr expert_;
  // The host TrustCertificate pinned; unset while the pin (if any) is the
  // installation files' own.
  std::optional<std::wstring> pinnedHost_;
};

}  // namespace OrvaInstaller
