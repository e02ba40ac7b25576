#pragma once

// The product's installer logic: its inspectors and the registration
// management of each side.

#include <functional>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/registration/vesk_management.h"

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

  // The current side's; empty before its set-up.
  VeskManagementPtr GetVeskManagement() const { return *currentVesk_; }
  // Makes the registration management of a service set. The cloud library
  // (a later one) provides the full one; without a factory the minimal one
  // is made.
  using VeskManagementFactory = std::function<VeskManagementPtr(EnterpriseInstaller::SpecificationPtr)>;
  void SetVeskManagementFactory(VeskManagementFactory factory) { veskFactory_ = std::move(factory); }

 private:
  VeskManagementPtr MakeVeskManagement(EnterpriseInstaller::SpecificationPtr specification) const;

  VeskManagementPtr localVesk_;
  VeskManagementPtr mstVesk_;
  VeskManagementPtr* currentVesk_ = &localVesk_;
  VeskManagementFactory veskFactory_;
};

using InstallerLogicPtr = std::shared_ptr<InstallerLogic>;

}  // namespace OrvaInstaller
