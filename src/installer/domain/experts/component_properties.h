#pragma once

// The unit properties that make a unit a component of an MSI package.

namespace EnterpriseInstaller {

// The name of the unit's feature in its package.
inline constexpr char kMsiFeatureProperty[] = "msi.feature";
// The file name of the package, as the package repository knows it.
inline constexpr char kMsiPackageProperty[] = "msi.package";
// Present on the components that register the agent with the cloud.
inline constexpr char kRegistersWithCloudProperty[] = "registration";

}  // namespace EnterpriseInstaller
