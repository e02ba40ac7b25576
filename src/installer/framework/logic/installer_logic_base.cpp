/*
 * Keeps three service sets, local, MST generation and extra MST, and answers the getters from
 * whichever one current_ points to. Work goes in stages: Initialize or InitializeExtraMst gives a
 * set its files, specification and package repository, then a SetUp method builds the remaining
 * services over them, and the Switch methods choose the side. mstInUse_ says which of the two MST
 * sets stands for the MST side. Switching creates nothing, so a getter for a service not yet set
 * up returns an empty pointer.
 */
#include "installer/framework/logic/installer_logic_base.h"

#include "core/i18n/localized_catalog.h"
#include "installer/domain/experts/component_expert.h"
#include "installer/domain/experts/installation_mode_service.h"
#include "installer/domain/experts/product_expert.h"
#include "installer/domain/filters/property_filter.h"
#include "installer/domain/mappings/feature_to_product_mapping.h"
#include "installer/domain/packages/package_repository_factory.h"
#include "installer/domain/selection/selection.h"
#include "installer/domain/specification/localized_specification.h"
#include "installer/domain/system/cached_machine.h"
#include "installer/domain/system/empty_machine.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "installer/domain/temporary/temporary_directory.h"
#include "installer/framework/accounts/account_management.h"
#include "installer/framework/disk/disk_usage_management_impl.h"
#include "installer/framework/disk/msi_space_usage_service.h"
#include "installer/framework/registration/anti_tamper_protection_management.h"
#include "installer/framework/settings/esx_server_settings_impl.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "installer/framework/settings/local_machine_type.h"
#include "installer/framework/settings/product_settings.h"
#include "installer/framework/system/default_target_dir.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// Empty when the shell cannot tell: the target folder then stays as it is.
std::wstring DefaultTargetDirOrEmpty() {
  try {
    return GetDefaultTargetDir();
  } catch (const Common::Error&) {
    return {};
  }
}

// The services every set makes the same way once its mapping and machine
// are known (selection, experts, settings over the set's specification).
void SetUpExperts(ServiceSet& set, const EI::FeatureToProductMappingPtr& mapping) {
  // Made first because the installation mode service below takes it, as do the ESX settings in
  // SetUpSettings.
  set.componentExpert =
      std::make_shared<EI::ComponentExpertImpl>(mapping, EI::CreateSelection(set.specification), set.packageRepository, 0);
  set.installationModeService =
      std::make_shared<EI::ComponentInstallationModeService>(set.specification, set.componentExpert);
  set.productExpert = std::make_shared<EI::ProductExpertImpl>(mapping, set.specification, set.packageRepository);
}

// Call after SetUpExperts: the ESX settings are handed the set's component expert, which would
// otherwise be empty or left from an earlier set-up.
void SetUpSettings(ServiceSet& set) {
  set.esxServerSettings = std::make_shared<ESXServerSettingsImpl>(true, set.specification, set.componentExpert);
  set.httpProxySettings = std::make_shared<HttpProxySettings>(set.specification);
  set.accountManagement = std::make_shared<AccountManagement>(set.specification);
  set.antiTamperProtectionManagement = std::make_shared<AntiTamperProtectionManagementImpl>(set.specification);
}

}  // namespace

InstallerLogicBase::InstallerLogicBase() = default;
InstallerLogicBase::~InstallerLogicBase() = default;

void InstallerLogicBase::Initialize(std::shared_ptr<EI::InstallationFiles> files, EI::SpecificationPtr specification,
                                    std::shared_ptr<const EI::UnitsDocument> units) {
  // Checked before anything is assigned, so a refused call leaves the sets as they were.
  if (!files) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  // The units document is read at most once here and can serve both specifications below.
  if (!units) units = EI::ReadLocalizedUnits(files, Common::GetUILanguage());
  local_.installationFiles = files;
  // A specification given by the caller is shared, not copied, so the caller's later changes to it
  // show in the local set.
  local_.specification = specification ? std::move(specification) : units->NewSpecification();
  local_.packageRepository = EI::CreatePackageRepository(files, local_.specification);
  // A copy of its own, so that settings written in MST mode never reach the
  // local specification.
  mstGeneration_.installationFiles = files;
  mstGeneration_.specification = units->NewSpecification();
  // Both sets share one repository object, which was created over the local specification, not
  // over the MST one.
  mstGeneration_.packageRepository = local_.packageRepository;
}

// Reads everything from the extra files and shares nothing with the other two sets. It only fills
// the set: UseExtraMstServices must select it before SetUpMstServices can build its services.
void InstallerLogicBase::InitializeExtraMst(std::shared_ptr<EI::InstallationFiles> files) {
  if (!files) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
  extraMst_.installationFiles = files;
  extraMst_.specification = EI::ReadLocalizedSpecification(files, Common::GetUILanguage());
  extraMst_.packageRepository = EI::CreatePackageRepository(files, extraMst_.specification);
}

void InstallerLogicBase::SetUpLocalServices() {
  ServiceSet& set = local_;
  // Raises the missing-unit error before anything of the set is replaced.
  auto productSettings = std::make_shared<ProductSettings>(set.specification);
  set.productSettings = productSettings;
  const std::wstring defaultTargetDir = DefaultTargetDirOrEmpty();
  // Only an empty target folder gets the default; one already in the specification is kept. The
  // MST set-up, by contrast, overwrites it each time.
  if (productSettings->GetTargetDir().empty()) productSettings->SetTargetDir(defaultTargetDir);
  // One machine object serves both mappings below and GetMachine, so they all ask the same source
  // about installed products.
  set.machine = std::make_shared<EI::System::CachedMachine>(EI::System::CreateMachine());
  set.machineType = std::make_shared<LocalMachineType>();
  // A local feature can belong to a product already installed or to one that can be upgraded, so
  // both mappings are joined into the single one the experts take.
  auto mapping = std::make_shared<EI::MultiFeatureToProductMapping>();
  mapping->Add(std::make_shared<EI::FeatureToInstalledProductMapping>(set.packageRepository, set.machine));
  mapping->Add(std::make_shared<EI::FeatureToUpgradableProductMapping>(set.packageRepository, set.machine));
  SetUpExperts(set, mapping);
  // Comes after SetUpExperts because it needs the installation mode service. It gets the same
  // product settings object as the set, not a copy.
  set.diskUsageManagement = std::make_shared<DiskUsageManagementImpl>(
      std::make_shared<EI::MsiSpaceUsageService>(set.installationFiles, set.packageRepository, set.specification,
                                                 set.installationModeService),
      productSettings);
  SetUpSettings(set);
  // Virtual, and last, so an override finds the rest of the set in place.
  CreateLocalVeskManagement();
}

void InstallerLogicBase::SetUpMstServices() {
  // Builds the set chosen at this moment; after a later change between generation and extra set,
  // the newly chosen one needs its own set-up.
  ServiceSet& set = *mstInUse_;
  auto productSettings = std::make_shared<ProductSettings>(set.specification);
  set.productSettings = productSettings;
  productSettings->SetTargetDir(DefaultTargetDirOrEmpty());
  // An MST set describes no particular computer, so it gets an empty machine and an empty mapping,
  // and nothing installed here affects its experts.
  set.machine = std::make_shared<EI::System::EmptyMachine>();
  set.machineType = std::make_shared<MstMachineType>();
  SetUpExperts(set, std::make_shared<EI::EmptyFeatureToProductMapping>());
  set.diskUsageManagement = std::make_shared<DiskUsageManagementMst>();
  SetUpSettings(set);
  CreateMstVeskManagement();
}

// Only the pointer moves. Services fetched earlier still belong to the set they came from, so
// callers must fetch them again after a switch.
void InstallerLogicBase::SwitchToLocalServices() { current_ = &local_; }
void InstallerLogicBase::SwitchToMstServices() { current_ = mstInUse_; }

void InstallerLogicBase::UseMstGenerationServices() {
  // Read before mstInUse_ changes, so the answer reflects the state on entry. In MST mode current_
  // follows to the new set; in local mode it stays on the local set and the choice takes effect at
  // the next switch.
  const bool mstMode = IsMstMode();
  mstInUse_ = &mstGeneration_;
  if (mstMode) current_ = mstInUse_;
}

void InstallerLogicBase::UseExtraMstServices() {
  const bool mstMode = IsMstMode();
  // Moves pointers only; without InitializeExtraMst the getters would then return empty files and
  // specification.
  mstInUse_ = &extraMst_;
  if (mstMode) current_ = mstInUse_;
}

// This getter and those below hand out shared ownership, so a service stays alive for its holder
// even after a new set-up replaces it in the set.
std::shared_ptr<EI::InstallationFiles> InstallerLogicBase::GetInstallationFiles() const {
  return current_->installationFiles;
}
EI::SpecificationPtr InstallerLogicBase::GetSpecification() { return current_->specification; }
std::shared_ptr<EI::ComponentExpert> InstallerLogicBase::GetComponentExpert() const { return current_->componentExpert; }
std::shared_ptr<EI::InstallationModeService> InstallerLogicBase::GetInstallationModeService() const {
  return current_->installationModeService;
}
std::shared_ptr<AntiTamperProtectionManagement> InstallerLogicBase::GetAntiTamperProtectionManagement() const {
  return current_->antiTamperProtectionManagement;
}
std::shared_ptr<EI::Msi::PackageRepository> InstallerLogicBase::GetPackageRepository() const {
  return current_->packageRepository;
}
std::shared_ptr<EI::System::Machine> InstallerLogicBase::GetMachine() const { return current_->machine; }
std::shared_ptr<EI::ProductExpert> InstallerLogicBase::GetProductExpert() const { return current_->productExpert; }
std::shared_ptr<ProductSettings> InstallerLogicBase::GetProductSettings() const { return current_->productSettings; }
std::shared_ptr<ESXServerSettings> InstallerLogicBase::GetESXServerSettings() const {
  return current_->esxServerSettings;
}
std::shared_ptr<HttpProxySettings> InstallerLogicBase::GetHttpProxySettings() const {
  return current_->httpProxySettings;
}
std::shared_ptr<DiskUsageManagement> InstallerLogicBase::GetDiskUsageManagement() const {
  return current_->diskUsageManagement;
}
std::shared_ptr<AccountManagement> InstallerLogicBase::GetAccountManagement() const {
  return current_->accountManagement;
}
std::shared_ptr<MachineType> InstallerLogicBase::GetMachineType() const { return current_->machineType; }

bool InstallerLogicBase::HasExternalComponents() const {
  // A set not yet initialized has no specification and counts as having no external components.
  if (!current_->specification) return false;
  auto filter = std::make_shared<EI::PropertyFilter>();
  // Tests that the property is there, whatever its value; one matching unit is enough.
  filter->AddPresent("external");
  return current_->specification->HasUnits(filter);
}

// A second call replaces the storage given before, and an empty pointer drops it.
void InstallerLogicBase::SetCaCertificates(std::shared_ptr<EI::TemporaryCertificateStorage> storage) {
  caCertificates_ = std::move(storage);
}

// Works like SetCaCertificates. The directory belongs to the logic as a whole, not to one service
// set, so switching sides leaves it in place.
void InstallerLogicBase::SetCacheDirectory(std::shared_ptr<EI::TemporaryDirectory> directory) {
  cacheDirectory_ = std::move(directory);
}

}  // namespace OrvaInstaller
