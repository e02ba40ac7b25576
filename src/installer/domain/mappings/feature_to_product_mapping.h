#pragma once

// Which installed Windows Installer product holds an MSI feature of the
// installation files' packages: the package's own product, or an older one
// that the package upgrades.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "installer/domain/system/machine.h"
#include "msi/package/package_repository.h"

namespace EnterpriseInstaller {

class FeatureToProductMapping {
 public:
  FeatureToProductMapping() = default;
  FeatureToProductMapping(const FeatureToProductMapping&) = delete;
  FeatureToProductMapping& operator=(const FeatureToProductMapping&) = delete;
  virtual ~FeatureToProductMapping() = default;

  // The installed product that holds the feature, or null.
  virtual System::ProductPtr GetProductOfFeature(const std::wstring& feature) = 0;
};

using FeatureToProductMappingPtr = std::shared_ptr<FeatureToProductMapping>;

// The product whose code is the product code of the feature's package, when
// it is installed, whether or not the feature itself is. Errors of the
// repository, the package and the machine pass through. The package
// databases are read-only, so their facts are read once; the machine is
// asked at every call.
class FeatureToInstalledProductMapping : public FeatureToProductMapping {
 public:
  // A null repository or machine is an internal error (0x624E20).
  FeatureToInstalledProductMapping(std::shared_ptr<Msi::PackageRepository> repository, System::MachinePtr machine);

  System::ProductPtr GetProductOfFeature(const std::wstring& feature) override;

 private:
  std::shared_ptr<Msi::PackageRepository> repository_;
  System::MachinePtr machine_;
  std::map<std::wstring, std::wstring> productCodes_;  // by package name
};

// The first installed product, by the rows of the package's "Upgrade" table
// in order and then in the machine's order, that carries the row's upgrade
// code, lies in its version range and has the feature. The rows are read
// once per package, the machine at every call.
class FeatureToUpgradableProductMapping : public FeatureToProductMapping {
 public:
  // A null repository or machine is an internal error (0x624E20).
  FeatureToUpgradableProductMapping(std::shared_ptr<Msi::PackageRepository> repository, System::MachinePtr machine);

  System::ProductPtr GetProductOfFeature(const std::wstring& feature) override;

 private:
  const std::vector<Msi::MajorUpgrade>& UpgradeRows(Msi::Package& package);

  std::shared_ptr<Msi::PackageRepository> repository_;
  System::MachinePtr machine_;
  std::map<std::wstring, std::vector<Msi::MajorUpgrade>> upgradeRows_;  // by package name
};

// The first non-null answer of the mappings in the order added. An error of
// a mapping ends the search with no product; it is logged, not raised.
class MultiFeatureToProductMapping : public FeatureToProductMapping {
 public:
  void Add(FeatureToProductMappingPtr mapping);

  System::ProductPtr GetProductOfFeature(const std::wstring& feature) override;

 private:
  std::vector<FeatureToProductMappingPtr> mappings_;
};

// Finds no product ever: the view of a machine with nothing installed.
class EmptyFeatureToProductMapping : public FeatureToProductMapping {
 public:
  System::ProductPtr GetProductOfFeature(const std::wstring& feature) override;
};

// The chain of the local machine: the installed product first, then the
// upgradable one.
FeatureToProductMappingPtr CreateMachineFeatureToProductMapping(std::shared_ptr<Msi::PackageRepository> repository,
                                                                System::MachinePtr machine);

}  // namespace EnterpriseInstaller
