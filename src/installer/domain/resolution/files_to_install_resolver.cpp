/*
 * Merges executable names, package names and external cabinet names into one sorted set. Resolve
 * first decides whether the complete files are wanted, because that answer widens each later step.
 * One walk over the selectable units then collects the executables and the mode of each package,
 * and a second loop over those packages adds the cabinets through
 * FilterBasedCabsResolutionService.
 */
#include "installer/domain/resolution/files_to_install_resolver.h"

#include <map>
#include <set>
#include <utility>

#include "core/strings/token_escaped_list.h"
#include "installer/domain/experts/component_properties.h"
#include "installer/domain/filters/filters.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/domain/resolution/cabs_resolution_service.h"
#include "installer/domain/selection/selection_filter.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {
namespace {

constexpr char kExeFilesProperty[] = "exe.files";
constexpr char kRequiresInstallationFilesProperty[] = "requiresInstallationFiles";

void AddAll(Iterator<std::wstring>& names, std::set<std::wstring>& result) {
  for (; names.IsValid(); names.Next()) result.insert(names.Value());
}

}  // namespace

AllFilesToInstallResolver::AllFilesToInstallResolver(SpecificationPtr specification,
                                                     std::shared_ptr<Msi::PackageRepository> repository,
                                                     InstallationModeServicePtr modes)
    : specification_(std::move(specification)), repository_(std::move(repository)), modes_(std::move(modes)) {
  if (!specification_ || !repository_) throw MakeInternalError(COMMON_ERROR_LOCATION);
}

std::unique_ptr<Iterator<std::wstring>> AllFilesToInstallResolver::Resolve() {
  auto selection = CreateSelection(specification_);
  // One selected unit that carries the property is enough to switch the whole call to the complete
  // files; the property's value is not read.
  const bool all = specification_->HasUnits(CreateSelectedWithPropertyFilter(selection, kRequiresInstallationFilesProperty));
  auto result = std::make_shared<std::set<std::wstring>>();
  std::map<std::wstring, std::uint32_t> packageModes;
  // A selection filter without criteria accepts exactly the selectable units.
  for (const auto& unit : specification_->GetUnits(std::make_shared<SelectionFilter>(selection))) {
    if (unit->HasProperty(kMsiPackageProperty)) {
      const std::wstring package = unit->GetProperty(kMsiPackageProperty);
      // Units of one package share an entry, so the mode service is asked once per package and
      // call.
      if (packageModes.count(package) == 0) {
        packageModes[package] = modes_ ? modes_->GetInstallationMode(package) : kModeInstall;
      }
    }
    if (unit->HasProperty(kExeFilesProperty) && (all || selection->IsSelected(unit))) {
      for (auto& name : Core::SplitEscapedList(unit->GetProperty(kExeFilesProperty))) {
        if (!name.empty()) result->insert(std::move(name));  // an empty item names no file
      }
    }
  }
  UnitFilterPtr features;
  if (all) {
    features = std::make_shared<EmptyFilter<SpecificationUnitPtr>>();
  } else {
    // A package to install may hold features of unselected units; this filter keeps the cabinets
    // needed by those alone out of the result.
    auto selected = std::make_shared<SelectionFilter>(selection);
    selected->SetSelected(true);
    features = selected;
  }
  FilterBasedCabsResolutionService cabinets(specification_, features);
  for (const auto& [package, mode] : packageModes) {
    // The package's mode decides here, not the selection of its units: packages of unselected
    // units are in the map too. The complete files include a package whatever its mode.
    if (!all && mode == kModeNothing) continue;
    result->insert(package);
    // The suffix follows the full name: "a.msi" adds "a.msi.db".
    if (all) result->insert(package + L".db");
    AddAll(*cabinets.Resolve(*repository_->GetPackage(package)), *result);
  }
  if (all) result->insert(kUnitsFileName);
  return std::make_unique<StlContainerIterator<std::set<std::wstring>>>(std::move(result));
}

}  // namespace EnterpriseInstaller
