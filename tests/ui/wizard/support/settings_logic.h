#pragma once
// The installer logic of the settings pages' tests: its specification a
// table of units of the test's own (a fresh installation's by default), its
// services made over it once (as a service set is) or fakes whose answers the
// test sets (the experts, the disk figures, the machine kind). MST mode is the
// base's own switch; in it the disk and machine answer as for transform
// generation.

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/framework/accounts/account_management.h"
#include "installer/framework/disk/disk_usage_management.h"
#include "installer/framework/settings/esx_server_settings_impl.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "installer/framework/settings/machine_type.h"
#include "installer/framework/settings/product_settings.h"
#include "support/fake_installer_logic.h"
#include "support/specification_tables.h"

namespace SettingsTest {

namespace EI = EnterpriseInstaller;
using TestSupport::Properties;

// Disk figures of the test's choosing; Update runs on the computation's
// worker and may change them or fail.
class FakeDiskUsage : public OrvaInstaller::DiskUsageManagement {
 public:
  void Update() override {
    if (hold.valid()) hold.wait();
    ++updates;
    if (onUpdate) onUpdate(*this);
  }
  // Keeps the next computations running until the test releases them, so
  // that it sees what the page shows meanwhile.
  std::promise<void> Hold() {
    std::promise<void> release;
    hold = release.get_future().share();
    return release;
  }
  bool HasEnoughSpace() const override { return enough; }
  std::vector<OrvaInstaller::DriveUsage> GetDrivesUsage() const override { return drives; }

  std::vector<OrvaInstaller::DriveUsage> drives;
  bool enough = true;
  std::atomic<int> updates{0};
  std::function<void(FakeDiskUsage&)> onUpdate;
  std::shared_future<void> hold;
};

struct FakeMachineType : OrvaInstaller::MachineType {
  bool IsReadOnlyDomainController() override { return false; }
  bool IsDomainController() override { return domainController; }
  bool IsDomainMember() override { return false; }
  bool IsHyperVClusterNode() override { return hyperVClusterNode; }
  bool HasClusteredSqlServer() override { return false; }
  bool domainController = false;
  bool hyperVClusterNode = false;
};

struct FakeProductExpert : EI::ProductExpert {
  enum class Verdict { kNew, kInstalled, kUpgrade };
  EI::System::ProductPtr GetProduct() const override { return nullptr; }
  bool IsNewInstallation() const override { return verdict == Verdict::kNew; }
  bool IsMaintenance() const override { return verdict == Verdict::kInstalled; }
  bool IsUpgrade() const override { return verdict == Verdict::kUpgrade; }
  Verdict verdict = Verdict::kNew;
};

// Actions and resulting states by unit id; a unit not listed is installed
// when selected.
struct FakeComponentExpert : EI::ComponentExpert {
  std::uint32_t GetInstalledState(const EI::SpecificationUnitPtr&) override { return EI::kFeatureAbsent; }
  std::uint32_t GetAction(const EI::SpecificationUnitPtr& unit) override {
    const auto found = actions.find(unit->GetProperty("id"));
    return found == actions.end() ? EI::kActionInstall : found->second;
  }
  std::uint32_t GetResultingState(const EI::SpecificationUnitPtr& unit) override {
    const auto found = resulting.find(unit->GetProperty("id"));
    return found == resulting.end() ? EI::kFeaturePresent : found->second;
  }
  std::map<std::wstring, std::uint32_t> actions;
  std::map<std::wstring, std::uint32_t> resulting;
};

// The units every settings page reads, as a fresh installation has them.
inline std::shared_ptr<EI::MemorySpecification> MakeSettingsSpecification(const std::wstring& targetDir) {
  return TestSupport::MakeSpecification({
      {{"id", L"product"}, {"settings.targetDir", targetDir}},
      {{"id", L"installationFiles"}, {"settings.cacheDirectory", L""}},
      {{"id", L"registration"}, {"settings.mode", L"by-token"}},
      {{"id", L"httpProxy"},
       {"settings.mode", L"none"},
       {"settings.address", L""},
       {"settings.login", L""},
       {"settings.password", L""},
       {"settings.useForInternalCommunications", L"0"}},
      {{"id", L"agentCore"},
       {"displayName", L"Agent Core"},
       {"selection.state", L"1"},
       {"selection.supportive", L"1"},
       {"settings.serviceUser.account", L"system"},
       {"settings.serviceUser.login", L""},
       {"settings.serviceUser.password", L""}},
  });
}

// The logic the pages hold: the current specification is the test's, the
// services are made over it once (as a service set is) or are the test's
// fakes. MST mode is the base's own switch; in it the disk and machine
// answer as for transform generation.
class SettingsLogic : public TestSupport::FakeInstallerLogic {
 public:
  explicit SettingsLogic(std::shared_ptr<EI::MemorySpecification> specification)
      : FakeInstallerLogic(specification), specification_(std::move(specification)) {
    SetComponentExpert(expert);
    MakeServices();
  }
  // After units were added to the specification.
  void MakeServices() {
    product_ = std::make_shared<OrvaInstaller::ProductSettings>(specification_);
    proxy_ = std::make_shared<OrvaInstaller::HttpProxySettings>(specification_);
    accounts_ = std::make_shared<OrvaInstaller::AccountManagement>(specification_);
    esx_ = std::make_shared<OrvaInstaller::ESXServerSettingsImpl>(true, specification_, expert);
  }
  EI::MemorySpecification& Units() { return *specification_; }
  void Set(const std::wstring& unit, const std::string& name, const std::wstring& value) {
    specification_->Get(unit)->SetProperty(name, value);
  }

  std::shared_ptr<EI::ProductExpert> GetProductExpert() const override { return productExpert; }
  std::shared_ptr<OrvaInstaller::ProductSettings> GetProductSettings() const override { return product_; }
  std::shared_ptr<OrvaInstaller::ESXServerSettings> GetESXServerSettings() const override { return esx_; }
  std::shared_ptr<OrvaInstaller::HttpProxySettings> GetHttpProxySettings() const override { return proxy_; }
  std::shared_ptr<OrvaInstaller::DiskUsageManagement> GetDiskUsageManagement() const override {
    if (IsMstMode()) return std::make_shared<OrvaInstaller::DiskUsageManagementMst>();
    return disk;
  }
  std::shared_ptr<OrvaInstaller::AccountManagement> GetAccountManagement() const override { return accounts_; }
  std::shared_ptr<OrvaInstaller::MachineType> GetMachineType() const override {
    if (IsMstMode()) return std::make_shared<OrvaInstaller::MstMachineType>();
    return machine;
  }

  std::shared_ptr<FakeComponentExpert> expert = std::make_shared<FakeComponentExpert>();
  std::shared_ptr<FakeProductExpert> productExpert = std::make_shared<FakeProductExpert>();
  std::shared_ptr<FakeDiskUsage> disk = std::make_shared<FakeDiskUsage>();
  std::shared_ptr<FakeMachineType> machine = std::make_shared<FakeMachineType>();

 private:
  std::shared_ptr<EI::MemorySpecification> specification_;
  std::shared_ptr<OrvaInstaller::ProductSettings> product_;
  std::shared_ptr<OrvaInstaller::HttpProxySettings> proxy_;
  std::shared_ptr<OrvaInstaller::AccountManagement> accounts_;
  std::shared_ptr<OrvaInstaller::ESXServerSettings> esx_;
};

}  // namespace SettingsTest
