#pragma once

// The one installer logic the tests stand up when they need no real service
// set: the current specification, installation files, component expert and
// package repository are the test's (a component expert or repository not
// given falls back to the logic's own set), Initialize only records what it
// receives, and inspectors are made by the test, counted per id.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/files/installation_files.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "msi/package/package_repository.h"

namespace TestSupport {

class FakeInstallerLogic : public OrvaInstaller::InstallerLogicBase {
 public:
  using InspectorMaker = std::function<std::unique_ptr<EnterpriseInstaller::Inspector>()>;

  explicit FakeInstallerLogic(EnterpriseInstaller::SpecificationPtr specification = nullptr,
                              std::shared_ptr<EnterpriseInstaller::InstallationFiles> files = nullptr)
      : specification_(std::move(specification)), files_(std::move(files)) {}

  void Initialize(std::shared_ptr<EnterpriseInstaller::InstallationFiles> files,
                  EnterpriseInstaller::SpecificationPtr specification,
                  std::shared_ptr<const EnterpriseInstaller::UnitsDocument> units = nullptr) override {
    initializedFiles = std::move(files);
    initializedSpecification = std::move(specification);
    initializedUnits = std::move(units);
  }
  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_; }
  void SetSpecification(EnterpriseInstaller::SpecificationPtr specification) {
    specification_ = std::move(specification);
  }
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> GetInstallationFiles() const override { return files_; }

  std::shared_ptr<EnterpriseInstaller::ComponentExpert> GetComponentExpert() const override {
    return expert_ ? expert_ : InstallerLogicBase::GetComponentExpert();
  }
  void SetComponentExpert(std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert) { expert_ = std::move(expert); }
  std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> GetPackageRepository() const override {
    return repository_ ? repository_ : InstallerLogicBase::GetPackageRepository();
  }
  void SetPackageRepository(std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> repository) {
    repository_ = std::move(repository);
  }

  void AddProductInspectors(const std::shared_ptr<EnterpriseInstaller::InspectionOperation>&) override {}
  std::unique_ptr<EnterpriseInstaller::Inspector> CreateInspector(const std::wstring& id) override {
    const auto found = makers_.find(id);
    if (found == makers_.end()) return nullptr;
    ++created_[id];
    return found->second();
  }
  void CreateMstVeskManagement() override {}
  void CreateLocalVeskManagement() override {}

  void SetInspector(const std::wstring& id, InspectorMaker maker) { makers_[id] = std::move(maker); }
  // How many inspectors of that id CreateInspector made.
  int Created(const std::wstring& id) const {
    const auto found = created_.find(id);
    return found == created_.end() ? 0 : found->second;
  }

  // What the last Initialize received.
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> initializedFiles;
  EnterpriseInstaller::SpecificationPtr initializedSpecification;
  std::shared_ptr<const EnterpriseInstaller::UnitsDocument> initializedUnits;

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> files_;
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert_;
  std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> repository_;
  std::map<std::wstring, InspectorMaker> makers_;
  std::map<std::wstring, int> created_;
};

}  // namespace TestSupport
