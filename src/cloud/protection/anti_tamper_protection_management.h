#pragma once

// The uninstall password of the installed agent ("settings.antiTamperPassword"
// of the "product" unit) and the outcome of the last check that was not
// critical (memory only). Not locked.

#include <string>

#include "core/error/error.h"
#include "installer/domain/specification/specification.h"

namespace OrvaInstaller {

class AntiTamperProtectionManagement {
 public:
  virtual ~AntiTamperProtectionManagement() = default;
  virtual std::wstring GetPassword() const = 0;
  virtual void SetPassword(const std::wstring& password) = 0;
  virtual Common::Error GetCheckError() const = 0;
  virtual void SetCheckError(const Common::Error& error) = 0;
};

class AntiTamperProtectionManagementImpl : public AntiTamperProtectionManagement {
 public:
  // A specification without "product" raises 0x624E82.
  explicit AntiTamperProtectionManagementImpl(const EnterpriseInstaller::SpecificationPtr& specification);
  AntiTamperProtectionManagementImpl(const AntiTamperProtectionManagementImpl&) = delete;
  AntiTamperProtectionManagementImpl& operator=(const AntiTamperProtectionManagementImpl&) = delete;

  std::wstring GetPassword() const override;
  void SetPassword(const std::wstring& password) override;
  Common::Error GetCheckError() const override { return checkError_; }
  void SetCheckError(const Common::Error& error) override { checkError_ = error; }

 private:
  EnterpriseInstaller::SpecificationUnitPtr product_;
  Common::Error checkError_;
};

}  // namespace OrvaInstaller
