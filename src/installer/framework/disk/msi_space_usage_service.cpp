/*
 * Computes the disk usage of the current selection in two stages. GetUsage first gathers a plan:
 * the selected units give feature names, the repository feeds the components of those features to
 * an analyzer that sums their sizes per drive, and the resolver's file names give the size of the
 * installation files. MeasureDrives then sets that plan against the space of the machine's drives.
 */
#include "installer/framework/disk/msi_space_usage_service.h"

#include <set>
#include <utility>

#include "installer/domain/selection/selection_filter.h"
#include "installer/domain/resolution/files_to_install_resolver.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

constexpr char kFeatureProperty[] = "msi.feature";
constexpr char kRequiresInstallationFilesProperty[] = "requiresInstallationFiles";

// Adds each file's size to the drive its folder property lies on; files of
// folders on no drive count nowhere.
class DiskUsageAnalyzer : public Consumer<const Msi::Component&> {
 public:
  DiskUsageAnalyzer(FolderDrives drives, std::map<wchar_t, std::uint64_t>& costs)
      : drives_(std::move(drives)), costs_(costs) {}

  // A component whose folder property is missing from the map, or maps to kNoDrive, is skipped
  // without an error. For example, two components of 10 and 20 bytes in folders on C leave costs_
  // with 30 under C.
  void Consume(const Msi::Component& component) override {
    const auto found = drives_.find(component.rootFolder);
    if (found == drives_.end() || found->second == kNoDrive) return;
    std::uint64_t& cost = costs_[found->second];
    cost = SaturatingAdd(cost, component.fileSize);
  }

 private:
  FolderDrives drives_;
  // Refers to the caller's map, which must outlive the analyzer; GetUsage passes the costs of its
  // own plan.
  std::map<wchar_t, std::uint64_t>& costs_;
};

}  // namespace

MsiSpaceUsageService::MsiSpaceUsageService(std::shared_ptr<InstallationFiles> files,
                                           std::shared_ptr<Msi::PackageRepository> repository,
                                           SpecificationPtr specification,
                                           std::shared_ptr<InstallationModeService> modeService,
                                           DriveSpaceQuery driveSpace, FolderDrivesSource folderDrives)
    : files_(std::move(files)),
      repository_(std::move(repository)),
      specification_(std::move(specification)),
      modeService_(std::move(modeService)),
      driveSpace_(std::move(driveSpace)),
      folderDrives_(std::move(folderDrives)) {
  // The mode service is left out of this check because it may be null. An empty function is caught
  // here rather than at its first call in GetUsage.
  if (!files_ || !repository_ || !specification_ || !driveSpace_ || !folderDrives_) {
    throw MakeInternalError(COMMON_ERROR_LOCATION);
  }
}

DiskUsageMap MsiSpaceUsageService::GetUsage(const std::wstring& targetFolder) {
  const SelectionPtr selection = CreateSelection(specification_);
  // A set, so that several units naming the same feature ask for it once.
  std::set<std::wstring> features;
  for (const auto& unit : specification_->GetUnits(CreateSelectedWithPropertyFilter(selection, kFeatureProperty))) {
    features.insert(unit->GetProperty(kFeatureProperty));
  }
  if (features.empty()) return {};

  UsagePlan plan;
  // The drives are looked up anew on each call because they depend on the target folder.
  DiskUsageAnalyzer analyzer(folderDrives_(targetFolder), plan.costs);
  repository_->ForEachComponent(features, analyzer);
  plan.installationFilesBytes = InstallationFilesBytes();
  plan.tempDrive = TempDriveLetter();
  plan.needsInstallationFiles =
      specification_->HasUnits(CreateSelectedWithPropertyFilter(selection, kRequiresInstallationFilesProperty));
  plan.installDrive = DriveLetterOf(targetFolder);
  return MeasureDrives(plan, driveSpace_);
}

std::uint64_t MsiSpaceUsageService::InstallationFilesBytes() {
  std::uint64_t total = 0;
  AllFilesToInstallResolver resolver(specification_, repository_, modeService_);
  for (auto names = resolver.Resolve(); names->IsValid(); names->Next()) {
    total = SaturatingAdd(total, files_->Size(names->Value()));
  }
  return total;
}

}  // namespace EnterpriseInstaller
