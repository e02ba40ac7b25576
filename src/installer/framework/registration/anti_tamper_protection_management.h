#pragma once

// The agent's uninstall-protection password, kept in the unit "product" so
// that the generator "ANTI_TAMPER_PASSWORD" passes it on.

#include <memory>
#include <string>

#include "core/error/error.h"
#include "installer/domain/settings/product_unit_settings.h"

namespace OrvaInstaller {

class AntiTamperProtectionManagement {
 public:
  AntiTamperProtectionManagement() = default;
  AntiTamperProtectionManagement(const AntiTamperProtectionManagement&) = delete;
  AntiTamperProtectionManagement& operator=(const AntiTamperProtectionManagement&) = delete;
  virtual ~AntiTamperProtectionManagement() = default;

  // Empty when none was set.
  virtual std::wstring GetPassword() const = 0;
  virtual void SetPassword(const std::wstring& password) = 0;
  // The failure of a check that was not critical; empty at first.
  virtual Common::Error GetCheckError() const = 0;
  virtual void SetCheckError(const Common::Error& error) = 0;
};

using AntiTamperProtectionManagementPtr = std::shared_ptr<AntiTamperProtectionManagement>;

class AntiTamperProtectionManagementImpl : public AntiTamperProtectionManagement {
 public:
  // A specification without the unit "product" raises 0x624E82.
  explicit AntiTamperProtectionManagementImpl(const EnterpriseInstaller::SpecificationPtr& specification);

  std::wstring GetPassword() const override;
  void SetPassword(const std::wstring& password) override;
  Common::Error GetCheckError() const override { return checkError_; }
  void SetCheckError(const Common::Error& error) override { checkError_ = error; }

 private:
  EnterpriseInstaller::ProductUnitSettings settings_;
  Common::Error checkError_;
};

}  // namespace OrvaInstaller
