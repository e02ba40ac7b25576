#pragma once

// The installation files that the chosen components need: their packages,
// the external cabinets of their features, their executable installers, and
// everything when a selected unit asks for the complete installation files.

#include <memory>
#include <string>

#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/specification/specification.h"
#include "msi/package/package_repository.h"
#include "core/installer/iterator.h"

namespace EnterpriseInstaller {

class FilesToInstallResolver {
 public:
  FilesToInstallResolver() = default;
  FilesToInstallResolver(const FilesToInstallResolver&) = delete;
  FilesToInstallResolver& operator=(const FilesToInstallResolver&) = delete;
  virtual ~FilesToInstallResolver() = default;

  // The file names, each once, in ascending order of code units.
  virtual std::unique_ptr<Iterator<std::wstring>> Resolve() = 0;
};

// Computed anew at each call from the current selection. A package or a
// feature that the repository does not hold fails the whole call.
class AllFilesToInstallResolver : public FilesToInstallResolver {
 public:
  // Without a mode service every package counts as one to install.
  AllFilesToInstallResolver(SpecificationPtr specification, std::shared_ptr<Msi::PackageRepository> repository,
                            InstallationModeServicePtr modes);

  std::unique_ptr<Iterator<std::wstring>> Resolve() override;

 private:
  SpecificationPtr specification_;
  std::shared_ptr<Msi::PackageRepository> repository_;
  InstallationModeServicePtr modes_;
};

}  // namespace EnterpriseInstaller
