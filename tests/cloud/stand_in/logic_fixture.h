#pragma once

// The installer logic over the sample installation files on a fresh
// machine, with the cloud's registration management and a command line of
// the test's own, for the installer operations of the cloud library.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "cloud/settings/cloud_vesk_managements.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/framework/command_line/cmd_logic.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/operations/operation_handler.h"
#include "installer/operations/selection/component_selection_operations.h"
#include "support/sample_machine.h"

namespace CloudTest {

// Options given as name and value; a switch has an empty value.
class OptionsStub : public OrvaInstaller::CmdLogic {
 public:
  using SpecificationSource = std::function<EnterpriseInstaller::SpecificationPtr()>;
  explicit OptionsStub(SpecificationSource specification) : specification_(std::move(specification)) {}

  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_(); }
  std::vector<OrvaInstaller::CmdOption> GetOptions() override { return {}; }
  bool HasOption(const std::string& name) override { return given.count(name) != 0; }
  std::wstring GetOption(const std::string& name) override { return given.at(name); }

  std::map<std::string, std::wstring> given;

 private:
  SpecificationSource specification_;
};

class SampleLogic {
 public:
  // Local services set up and the default components selected; a missing
  // sample set leaves the logic empty (the caller's ORVA_REQUIRE_PEER).
  SampleLogic() {
    logic = std::make_shared<OrvaInstaller::InstallerLogic>();
    options = std::make_shared<OptionsStub>([logic = logic] { return logic->GetSpecification(); });
    if (TestSupport::SampleSetProblem()) return;
    managements = OrvaInstaller::UseCloudVeskManagement(*logic);
    logic->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                      nullptr);
    logic->SetUpLocalServices();
    OrvaInstaller::SelectComponentsOperation(logic).Execute(Handler());
  }

  EnterpriseInstaller::SpecificationUnitPtr Unit(const wchar_t* id) const {
    return logic->GetSpecification()->Get(id);
  }
  void SetRegistration(const std::map<std::string, std::wstring>& properties) const {
    for (const auto& [name, value] : properties) Unit(EnterpriseInstaller::kRegistrationUnit)->SetProperty(name, value);
  }
  std::shared_ptr<OrvaInstaller::CloudVeskManagement> Management() const {
    return managements->Current(*logic);
  }
  static EnterpriseInstaller::OperationHandler& Handler() {
    static EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
    return handler;
  }

  TestSupport::SampleMachine machine;
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic;
  std::shared_ptr<OrvaInstaller::CloudVeskManagements> managements;
  std::shared_ptr<OptionsStub> options;
};

}  // namespace CloudTest
