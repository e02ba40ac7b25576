#pragma once

// The ESX settings over the unit "agentForEsx". Without the unit the getters
// answer the empty text and SetServer does nothing; a key the unit lacks
// raises 0x624E81.

#include <functional>
#include <optional>

#include "core/error/error.h"
#include "core/system/vsphere_connection_check.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/settings/esx_server_unit_settings.h"
#include "installer/domain/settings/installation_files_unit_settings.h"
#include "installer/domain/specification/specification.h"
#include "installer/framework/settings/esx_server_settings.h"

namespace OrvaInstaller {

// Opens a vSphere connection to the host with the credentials, trusting its
// certificate as given, and drops it; the empty error on success.
using ESXConnectionCheck = std::function<Common::Error(const std::wstring& host, const std::wstring& user,
                                                       const std::wstring& password,
                                                       const VirtualWareRaw::ConnectionTrust& trust)>;

class ESXServerSettingsImpl : public ESXServerSettings {
 public:
  // The check is the vSphere client's; it must not be empty. It trusts the
  // host by the unit's pinned thumbprint when there is one, else not at all
  // when "skip-https-cert-verification" was applied to the specification,
  // else by the machine's CA stores.
  ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                        EnterpriseInstaller::ComponentExpertPtr expert, ESXConnectionCheck check);

  bool IsNeeded() override;
  bool IsComplete() override;
  std::wstring GetHost() override;
  std::wstring GetUser() override;
  std::wstring GetPassword() override;
  void SetServer(const std::wstring& host, const std::wstring& user, const std::wstring& password) override;
  std::unique_ptr<EnterpriseInstaller::Operation> CreateCheckOperation(const std::wstring& host,
                                                                      const std::wstring& user,
                                                                      const std::wstring& password) override;

 private:
  bool required_;
  std::optional<EnterpriseInstaller::EsxServerUnitSettings> settings_;
  std::optional<EnterpriseInstaller::InstallationFilesUnitSettings> files_;
  EnterpriseInstaller::ComponentExpertPtr expert_;
  ESXConnectionCheck check_;
};

}  // namespace OrvaInstaller
