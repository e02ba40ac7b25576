#pragma once

// The one thing the installation does with an MSI package, summed over the
// actions of its components.

#include <cstdint>
#include <memory>
#include <string>

#include "installer/domain/experts/component_expert.h"
#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

// No component of the package is installed or to be installed.
inline constexpr std::uint32_t kModeNothing = 0;
// The package is not installed and components of it are to be.
inline constexpr std::uint32_t kModeInstall = 1;
// The package is installed and nothing changes.
inline constexpr std::uint32_t kModeRepair = 2;
// Components are added to or removed from an installed package.
inline constexpr std::uint32_t kModeModify = 3;
// At least one component is upgraded.
inline constexpr std::uint32_t kModeUpdate = 4;
// Every installed component is removed and none stays.
inline constexpr std::uint32_t kModeUninstall = 5;

class InstallationModeService {
 public:
  InstallationModeService() = default;
  InstallationModeService(const InstallationModeService&) = delete;
  InstallationModeService& operator=(const InstallationModeService&) = delete;
  virtual ~InstallationModeService() = default;

  // One of the kMode values for the package of that file name.
  virtual std::uint32_t GetInstallationMode(const std::wstring& package) = 0;
};

using InstallationModeServicePtr = std::shared_ptr<InstallationModeService>;

// Asks the expert about every unit whose "msi.package" names the package and
// that carries "msi.feature"; errors pass through.
class ComponentInstallationModeService : public InstallationModeService {
 public:
  // Null arguments are an internal error (0x624E20).
  ComponentInstallationModeService(SpecificationPtr specification, ComponentExpertPtr expert);

  std::uint32_t GetInstallationMode(const std::wstring& package) override;

 private:
  SpecificationPtr specification_;
  ComponentExpertPtr expert_;
};

}  // namespace EnterpriseInstaller
