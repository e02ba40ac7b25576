#pragma once

// The ESX settings over the unit "agentForEsx". Without the unit the getters
// answer the empty text and SetServer does nothing; a key the unit lacks
// raises 0x624E81.

#include <functional>
#include <optional>

#include "core/error/error.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/settings/esx_server_unit_settings.h"
#include "installer/domain/specification/specification.h"
#include "installer/framework/settings/esx_server_settings.h"

namespace OrvaInstaller {

// Opens a vSphere connection to the host with the credentials and drops it;
// the empty error on success.
using ESXConnectionCheck =
    std::function<Common::Error(const std::wstring& host, const std::wstring& user, const std::wstring& password)>;

class ESXServerSettingsImpl : public ESXServerSettings {
 public:
  // The check is the vSphere client's; it must not be empty.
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
  EnterpriseInstaller::ComponentExpertPtr expert_;
  ESXConnectionCheck check_;
};

}  // namespace OrvaInstaller
