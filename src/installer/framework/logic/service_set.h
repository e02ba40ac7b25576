#pragma once

// The services of one kind of installation: on this machine, or while a
// transform of a package set is written. A member may be shared between sets.

#include <memory>

namespace EnterpriseInstaller {
class InstallationFiles;
class Specification;
class ComponentExpert;
class InstallationModeService;
class ProductExpert;
namespace Msi {
class PackageRepository;
}
namespace System {
class Machine;
}
}  // namespace EnterpriseInstaller

namespace OrvaInstaller {

class ProductSettings;
class ESXServerSettings;
class HttpProxySettings;
class DiskUsageManagement;
class AccountManagement;
class AntiTamperProtectionManagement;
class MachineType;

struct ServiceSet {
  std::shared_ptr<EnterpriseInstaller::InstallationFiles> installationFiles;
  std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> packageRepository;
  std::shared_ptr<EnterpriseInstaller::System::Machine> machine;
  std::shared_ptr<EnterpriseInstaller::Specification> specification;
  std::shared_ptr<EnterpriseInstaller::ComponentExpert> componentExpert;
  std::shared_ptr<EnterpriseInstaller::InstallationModeService> installationModeService;
  std::shared_ptr<EnterpriseInstaller::ProductExpert> productExpert;
  std::shared_ptr<ProductSettings> productSettings;
  std::shared_ptr<ESXServerSettings> esxServerSettings;
  std::shared_ptr<HttpProxySettings> httpProxySettings;
  std::shared_ptr<DiskUsageManagement> diskUsageManagement;
  std::shared_ptr<AccountManagement> accountManagement;
  std::shared_ptr<AntiTamperProtectionManagement> antiTamperProtectionManagement;
  std::shared_ptr<MachineType> machineType;
};

}  // namespace OrvaInstaller
