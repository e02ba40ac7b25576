#pragma once
#include <memory>

#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/inspection/inspector.h"
#include "installer/domain/system/machine.h"
#include "msi/package/package_repository.h"

// Checks of the planned installation as a whole; each reports at most one
// issue.
namespace EnterpriseInstaller {

// A warning on Windows Server 2003 without the hot fix KB940349 (or when WMI
// cannot tell).
class CheckKb940349Inspector : public Inspector {
 public:
  void Examine(MessageConsumer& consumer) override;
};

// An error listing the installed products newer than the package of their
// upgrade code.
class DetectDowngradeInspector : public Inspector {
 public:
  DetectDowngradeInspector(std::shared_ptr<Msi::PackageRepository> repository, std::shared_ptr<System::Machine> machine);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<Msi::PackageRepository> repository_;
  std::shared_ptr<System::Machine> machine_;
};

// An error listing the installed products in a range a package's
// "RestrictedProducts" table names, unless the debug value
// "IgnoreRestrictedProducts" is "1".
class RestrictedProductsInspector : public Inspector {
 public:
  RestrictedProductsInspector(std::shared_ptr<Msi::PackageRepository> repository,
                              std::shared_ptr<System::Machine> machine);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<Msi::PackageRepository> repository_;
  std::shared_ptr<System::Machine> machine_;
};

// An error when no package has anything to do.
class EmptyInstallationInspector : public Inspector {
 public:
  EmptyInstallationInspector(std::shared_ptr<Msi::PackageRepository> repository,
                             InstallationModeServicePtr modeService);
  void Examine(MessageConsumer& consumer) override;

 private:
  std::shared_ptr<Msi::PackageRepository> repository_;
  InstallationModeServicePtr modeService_;
};

}  // namespace EnterpriseInstaller
