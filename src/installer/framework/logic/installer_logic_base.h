#pragma once

// The installer logic: owns the local, the transform-generation and the
// extra-transform service sets and answers every getter from the current one.
// One object per process, used by one thread at a time (no lock).

#include <memory>
#include <string>

#include "installer/framework/logic/logic_base.h"
#include "installer/framework/logic/service_set.h"

namespace EnterpriseInstaller {
class UnitsDocument;
class TemporaryCertificateStorage;
class TemporaryDirectory;
class Inspector;
class InspectionOperation;
}  // namespace EnterpriseInstaller

namespace OrvaInstaller {

class InstallerLogicBase : public LogicBase {
 public:
  InstallerLogicBase();
  ~InstallerLogicBase() override;

  // Local and generation sets: files, specification (read from the files in
  // the UI language when empty) and package repository. The generation set
  // has a specification of its own, made from `units` (the document the
  // local one came from), or from the files' document when `units` is empty,
  // and shares the local repository. The files' document is read at most once.
  virtual void Initialize(std::shared_ptr<EnterpriseInstaller::InstallationFiles> files,
                          std::shared_ptr<EnterpriseInstaller::Specification> specification,
                          std::shared_ptr<const EnterpriseInstaller::UnitsDocument> units = nullptr);
  virtual std::shared_ptr<EnterpriseInstaller::InstallationFiles> GetInstallationFiles() const;
  std::shared_ptr<EnterpriseInstaller::Specification> GetSpecification() override;
  virtual std::shared_ptr<EnterpriseInstaller::ComponentExpert> GetComponentExpert() const;
  virtual std::shared_ptr<EnterpriseInstaller::InstallationModeService> GetInstallationModeService() const;
  virtual std::shared_ptr<AntiTamperProtectionManagement> GetAntiTamperProtectionManagement() const;
  // Each replaces every service of its set; a failure leaves the services
  // made before it in place.
  virtual void SetUpLocalServices();
  virtual void SetUpMstServices();
  virtual void SwitchToLocalServices();
  virtual void SwitchToMstServices();
  // Which transform set MST mode uses; followed at once when in MST mode.
  virtual void UseMstGenerationServices();
  virtual void UseExtraMstServices();
  virtual void InitializeExtraMst(std::shared_ptr<EnterpriseInstaller::InstallationFiles> files);
  virtual std::shared_ptr<EnterpriseInstaller::Msi::PackageRepository> GetPackageRepository() const;
  virtual void AddProductInspectors(const std::shared_ptr<EnterpriseInstaller::InspectionOperation>& operation) = 0;
  // Empty for an id not in the logic's table (compared exactly).
  virtual std::unique_ptr<EnterpriseInstaller::Inspector> CreateInspector(const std::wstring& id) = 0;
  virtual void CreateMstVeskManagement() = 0;
  virtual void CreateLocalVeskManagement() = 0;

  std::shared_ptr<EnterpriseInstaller::System::Machine> GetMachine() const;
  // Virtual so that the pages' tests can answer with services of their own.
  virtual std::shared_ptr<EnterpriseInstaller::ProductExpert> GetProductExpert() const;
  virtual std::shared_ptr<ProductSettings> GetProductSettings() const;
  virtual std::shared_ptr<ESXServerSettings> GetESXServerSettings() const;
  virtual std::shared_ptr<HttpProxySettings> GetHttpProxySettings() const;
  virtual std::shared_ptr<DiskUsageManagement> GetDiskUsageManagement() const;
  virtual std::shared_ptr<AccountManagement> GetAccountManagement() const;
  virtual std::shared_ptr<MachineType> GetMachineType() const;

  bool IsMstMode() const noexcept { return current_ != &local_; }
  // Whether a unit of the current specification has the property "external".
  bool HasExternalComponents() const;
  std::shared_ptr<EnterpriseInstaller::TemporaryCertificateStorage> GetCaCertificates() const { return caCertificates_; }
  void SetCaCertificates(std::shared_ptr<EnterpriseInstaller::TemporaryCertificateStorage> storage);
  // Kept only so that the directory lives as long as the logic.
  void SetCacheDirectory(std::shared_ptr<EnterpriseInstaller::TemporaryDirectory> directory);

 protected:
  const ServiceSet& LocalSet() const noexcept { return local_; }
  const ServiceSet& MstGenerationSet() const noexcept { return mstGeneration_; }

 private:
  std::shared_ptr<EnterpriseInstaller::TemporaryCertificateStorage> caCertificates_;
  std::shared_ptr<EnterpriseInstaller::TemporaryDirectory> cacheDirectory_;
  ServiceSet local_;
  ServiceSet mstGeneration_;
  ServiceSet extraMst_;
  ServiceSet* current_ = &local_;
  ServiceSet* mstInUse_ = &mstGeneration_;
};

}  // namespace OrvaInstaller
