#pragma once

// What the installation does with each component: a unit that carries
// "msi.feature" (its MSI feature) and "msi.package" (its package). Nothing is
// kept between calls, so a change of the selection is seen by the next one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/strings/version.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/specification/specification_unit.h"
#include "msi/package/package_repository.h"

namespace EnterpriseInstaller {

// Installed and resulting states; bits, so that a filter tests a set of them
// with one mask. 0: the unit is not a component.
inline constexpr std::uint32_t kNotAComponent = 0;
inline constexpr std::uint32_t kFeatureAbsent = 1;
inline constexpr std::uint32_t kFeaturePresent = 2;

// Actions; bits as well (0 again for a unit that is not a component).
inline constexpr std::uint32_t kActionKeep = 1;
inline constexpr std::uint32_t kActionInstall = 2;
inline constexpr std::uint32_t kActionUpgrade = 4;
inline constexpr std::uint32_t kActionRemove = 8;

// Modes of the expert.
inline constexpr std::uint32_t kNormalInstallation = 0;
// Every installed component is to be removed.
inline constexpr std::uint32_t kRemoveAllComponents = 1;

class ComponentExpert {
 public:
  ComponentExpert() = default;
  ComponentExpert(const ComponentExpert&) = delete;
  ComponentExpert& operator=(const ComponentExpert&) = delete;
  virtual ~ComponentExpert() = default;

  // Whether the unit's feature is installed on the machine now.
  virtual std::uint32_t GetInstalledState(const SpecificationUnitPtr& unit) = 0;
  // What the installation does with the unit's feature.
  virtual std::uint32_t GetAction(const SpecificationUnitPtr& unit) = 0;
  // Whether the feature is present after the installation.
  virtual std::uint32_t GetResultingState(const SpecificationUnitPtr& unit) = 0;
};

using ComponentExpertPtr = std::shared_ptr<ComponentExpert>;

// Errors of the mapping, the selection, the repository and the products pass
// through every call. Only the versions of the read-only packages are kept.
class ComponentExpertImpl : public ComponentExpert {
 public:
  // The repository may be null: then every installed component is removed.
  ComponentExpertImpl(FeatureToProductMappingPtr mapping, SelectionPtr selection,
                      std::shared_ptr<Msi::PackageRepository> repository, std::uint32_t mode);

  std::uint32_t GetInstalledState(const SpecificationUnitPtr& unit) override;
  std::uint32_t GetAction(const SpecificationUnitPtr& unit) override;
  std::uint32_t GetResultingState(const SpecificationUnitPtr& unit) override;

 private:
  Common::Version PackageVersion(const std::wstring& feature);

  FeatureToProductMappingPtr mapping_;
  SelectionPtr selection_;
  std::shared_ptr<Msi::PackageRepository> repository_;
  std::uint32_t mode_;
  std::map<std::wstring, Common::Version> packageVersions_;  // by package name
};

}  // namespace EnterpriseInstaller
