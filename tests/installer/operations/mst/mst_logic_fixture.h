#pragma once

// The product's installer logic over the sample installation files of a
// fresh machine (C:\Setup), with a transform set of its own: what the MST
// operations run on.

#include <memory>
#include <string>

#include "installer/domain/files/directory_installation_files.h"
#include "installer/framework/logic/installer_logic.h"
#include "installer/framework/logic/mst_mode_scope.h"
#include "installer/operations/operations_test_support.h"
#include "support/sample_machine.h"

namespace OperationsTest {

class MstLogicTest : public LogCaptureTest {
 protected:
  void SetUp() override {
    LogCaptureTest::SetUp();
    ORVA_REQUIRE_PEER(TestSupport::SampleSetProblem());
    logic_->Initialize(std::make_shared<EnterpriseInstaller::DirectoryInstallationFiles>(TestSupport::kSampleSetupFolder),
                       nullptr);
  }

  // A property of a unit of the transform set's specification.
  std::wstring MstProperty(const std::wstring& unit, const std::string& property) {
    OrvaInstaller::MstModeScope mst(logic_);
    return logic_->GetSpecification()->Get(unit)->GetProperty(property);
  }
  void SetMstProperty(const std::wstring& unit, const std::string& property, const std::wstring& value) {
    OrvaInstaller::MstModeScope mst(logic_);
    logic_->GetSpecification()->Get(unit)->SetProperty(property, value);
  }
  std::wstring LocalProperty(const std::wstring& unit, const std::string& property) {
    return logic_->GetSpecification()->Get(unit)->GetProperty(property);
  }

  bool Logged(const std::string& line) {
    for (const std::string& logged : LogLines()) {
      if (logged == line) return true;
    }
    return false;
  }

  TestSupport::SampleMachine machine_;
  std::shared_ptr<OrvaInstaller::InstallerLogic> logic_ = std::make_shared<OrvaInstaller::InstallerLogic>();
};

}  // namespace OperationsTest
