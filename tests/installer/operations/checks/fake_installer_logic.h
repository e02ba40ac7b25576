/*
 * Lets operations run without the product's real inspectors or installation files. The
 * specification is held by shared pointer and handed out as it is, so a test that keeps its own
 * pointer sees what an operation writes. Inspectors are registered by id before the run and made
 * on request.
 */
#pragma once

// An installer logic over a given specification and installation files, with
// inspectors made by the test; counts how often each inspector id is made.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "installer/domain/inspection/inspector.h"
#include "installer/framework/logic/installer_logic_base.h"

namespace OperationsTest {

class FakeInstallerLogic : public OrvaInstaller::InstallerLogicBase {
 public:
  using InspectorMaker = std::function<std::unique_ptr<EnterpriseInstaller::Inspector>()>;

  // Without files, GetInstallationFiles returns null, which suits only operations that do not use
  // them.
  explicit FakeInstallerLogic(EnterpriseInstaller::SpecificationPtr specification,
                              std::shared_ptr<EnterpriseInstaller::InstallationFiles> files = nullptr)
      : specification_(std::move(specification)), files_(std::move(files)) {}

  EnterpriseInstaller::SpecificationPtr GetSpecification() override { return specification_; }
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> GetInstallationFiles() const override { return files_; }
  void AddProductInspectors(const std::shared_ptr<EnterpriseInstaller::InspectionOperation>&) override {}
  std::unique_ptr<EnterpriseInstaller::Inspector> CreateInspector(const std::wstring& id) override {
    const auto found = makers_.find(id);
    if (found == makers_.end()) return nullptr;
    // Counted before the maker runs, so a maker that throws still counts. An id without a maker
    // returns null and is not counted.
    ++created_[id];
    return found->second();
  }
  void CreateMstVeskManagement() override {}
  void CreateLocalVeskManagement() override {}

  // Setting an id again replaces its maker but keeps the count.
  void SetInspector(const std::wstring& id, InspectorMaker maker) { makers_[id] = std::move(maker); }
  int Created(const std::wstring& id) const {
    const auto found = created_.find(id);
    return found == created_.end() ? 0 : found->second;
  }

 private:
  EnterpriseInstaller::SpecificationPtr specification_;
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> files_;
  std::map<std::wstring, InspectorMaker> makers_;
  std::map<std::wstring, int> created_;
};

}  // namespace OperationsTest
