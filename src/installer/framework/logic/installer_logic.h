#pragma once

// The product's installer logic: its inspectors, the registration management
// of each side and the injected data.

#include <functional>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/registration/vesk_management.h"

namespace Injection {
class InjectedData;
}

namespace OrvaInstaller {

class InstallerLogic : public InstallerLogicBase {
 public:
  InstallerLogic();
  ~InstallerLogic() override;

  void SwitchToLocalServices() override;
  void SwitchToMstServices() override;
  // One MspPortsInspector over the current registration management.
  void AddProductInspectors(const std::shared_ptr<EnterpriseInstaller::InspectionOperation>& operation) override;
  std::unique_ptr<EnterpriseInstaller::Inspector> CreateInspector(const std::wstring& id) override;
  // Over the generation set's specification, whichever transform set is used.
  void CreateMstVeskManagement() override;
  void CreateLocalVeskManagement() override;

  // The injected data belongs to the application library: only kept here.
  void SetInjectedData(std::shared_ptr<Injection::InjectedData> data) { injectedData_ = std::move(data); }
  std::shared_ptr<Injection::InjectedData> GetInjectedData() const { return injectedData_; }
  // The current side's; empty before its set-up.
  VeskManagementPtr GetVeskManagement() const { return *currentVesk_; }
  // Makes the registration management of a service set. The cloud library
  // (a later one) provides the full one; without a factory the minimal one
  // is made.
  using VeskManagementFactory = std::function<VeskManagementPtr(EnterpriseInstaller::SpecificationPtr)>;
  void SetVeskManagementFactory(VeskManagementFactory factory) { veskFactory_ = std::move(factory); }

 private:
  VeskManagementPtr MakeVeskManagement(EnterpriseInstaller::SpecificationPtr specification) const;

  std::shared_ptr<Injection::InjectedData> injectedData_;
  VeskManagementPtr localVesk_;
  VeskManagementPtr mstVesk_;
  VeskManagementPtr* currentVesk_ = &localVesk_;
  VeskManagementFactory veskFactory_;
};

using InstallerLogicPtr = std::shared_ptr<InstallerLogic>;

}  // namespace OrvaInstaller
