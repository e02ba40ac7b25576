#pragma once
// The product's installer logic over the sample installation files of a fresh
// machine, for the pages that read the sample set's units; a test starts with
// ORVA_REQUIRE_PEER(SampleLogic::Problem()). Beside it, what the logon-account
// tests give their logic: a component expert that reads the agent as
// installed, and the password of their local accounts.

#include <cstdint>
#include <memory>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/installer_logic.h"
#include "support/peers.h"
#include "support/sample_machine.h"
#include "support/sample_set.h"

namespace SettingsTest {

class SampleLogic {
 public:
  static TestSupport::PeerProblem Problem() { return TestSupport::SampleSetProblem(); }

  // The local set reads `specification` when given, else the sample set's
  // own; the services are set up only on request, since they need the units
  // of the sample set.
  void Initialize(EnterpriseInstaller::SpecificationPtr specification = nullptr) {
    logic->Initialize(
        std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
        std::move(specification));
  }
  void SetUp() {
    Initialize();
    logic->SetUpLocalServices();
  }

  TestSupport::SampleMachine machine;
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic = std::make_shared<OrvaInstaller::InstallerLogic>();
};

// The password the logon page tests give their local accounts.
inline constexpr wchar_t kServicePassword[] = L"Sv3-pass!";

// The component's feature reads as installed and upgraded by this run.
class InstalledComponentExpert : public EnterpriseInstaller::ComponentExpert {
 public:
  std::uint32_t GetInstalledState(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kFeaturePresent;
  }
  std::uint32_t GetAction(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kActionUpgrade;
  }
  std::uint32_t GetResultingState(const EnterpriseInstaller::SpecificationUnitPtr&) override {
    return EnterpriseInstaller::kFeaturePresent;
  }
};

// The installer logic whose component expert a test may replace.
class LogicWithExpert : public OrvaInstaller::InstallerLogic {
 public:
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> GetComponentExpert() const override {
    return expert ? expert : OrvaInstaller::InstallerLogic::GetComponentExpert();
  }
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert;
};

}  // namespace SettingsTest
