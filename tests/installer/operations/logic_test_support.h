#pragma once

// An installer logic whose current specification and component expert are
// the test's (and its package repository, when given), which records what
// Initialize receives; and operations run with a handler of no services.

#include <cstdint>
#include <memory>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/files/installation_files.h"
#include "installer/domain/inspection/inspection_operation.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "msi/package/package_repository.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/operation_handler.h"
#include "support/error_code.h"

namespace OperationsTest {

class TestLogic : public OrvaInstaller::InstallerLogicBase {
 public:
  explicit TestLogic(EnterpriseInstaller::SpecificationPtr specification = nullptr)
      : specification_(std::move(specification)) {}

  void Initialize(std::shared_ptr<EnterpriseInstaller::InstallationFiles> files,
                  EnterpriseInstaller::SpecificationPtr specification) override {
    initializedFiles = std::move(files);
    initializedSpecification = std::move(specification);
  }
  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_; }
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> GetComponentExpert() const override { return expert_; }
  void SetComponentExpert(std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert) { expert_ = std::move(expert); }
  std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> GetPackageRepository() const override {
    return repository_;
  }
  void SetPackageRepository(std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> repository) {
    repository_ = std::move(repository);
  }

  void AddProductInspectors(const std::shared_ptr<EnterpriseInstaller::InspectionOperation>&) override {}
  std::unique_ptr<EnterpriseInstaller::Inspector> CreateInspector(const std::wstring&) override { return nullptr; }
  void CreateMstVeskManagement() override {}
  void CreateLocalVeskManagement() override {}

  std::shared_ptr<EnterpriseInstaller::InstallationFiles> initializedFiles;
  EnterpriseInstaller::SpecificationPtr initializedSpecification;

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> expert_;
  std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> repository_;
};

}  // namespace OperationsTest

namespace OperationsTest {

inline void ExecuteOperation(EnterpriseInstaller::Operation& operation) {
  EnterpriseInstaller::OperationHandlerImpl handler(nullptr, nullptr, nullptr);
  operation.Execute(handler);
}

using TestSupport::CodeOf;

// The code of the error the operation raises; 0 when it passes.
inline std::uint32_t ExecuteForCode(EnterpriseInstaller::Operation& operation) {
  return CodeOf([&operation] { ExecuteOperation(operation); });
}

}  // namespace OperationsTest
