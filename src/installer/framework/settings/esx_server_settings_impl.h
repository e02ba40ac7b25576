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
  // the unit's pinned thumbprint that holds for it when there is one (the
  // installation files' own for any host, one SetPinnedServer made only for
  // its host), else not at all when "skip-https-cert-verification" was
  // applied to the specification, else by the machine's CA stores.
  ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                        EnterpriseInstaller::ComponentExpertPtr expert);

  bool IsNeeded() override;
  bool IsComplete() override;
  std::wstring GetHost() override;
  std::wstring GetUser() override;
  std::wstring GetPassword() override;
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) override;
  void SetPinnedServer(const std::wstring& host, const std::wstring& user, const std::wstring& password,
                       const std::wstring& fingerprint) override;
  std::unique_ptr<EnterpriseInstaller::Operation> CreateCheckOperation(const std::wstring& host,
                                                                      const std::wstring& user,
                                                                      const std::wstring& password) override;
  std::unique_ptr<EnterpriseInstaller::Operation> CreatePinnedCheckOperation(const std::wstring& host,
                                                                            const std::wstring& user,
                                                                            const std::wstring& password,
                                                                            const std::wstring& fingerprint) override;

 private:
  bool required_;
  std::optional<EnterpriseInstaller::EsxServerUnitSettings> settings_;
  std::optional<EnterpriseInstaller::InstallationFilesUnitSettings> files_;
  EnterpriseInstaller::ComponentExpertPtr expert_;
};

}  // namespace OrvaInstaller
