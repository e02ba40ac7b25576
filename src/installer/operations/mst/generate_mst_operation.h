#pragma once

// Writes, instead of installing, one transform per package of the transform
// service set: in its cache folder D, each package P is copied to
// "temp.msi", the registration script goes into the copy's Binary table
// (script registration, for the package that registers), the MSI properties
// of the named generators (transform mode) go into its Property table, and
// the difference from P is written as "P.mst" (x.msi gives x.msi.mst) with
// its summary information; then "temp.msi" is removed.
//
// A package the properties leave unchanged needs no transform: the Windows
// Installer reports no difference (ERROR_NO_DATA), no "P.mst" is written,
// the line says so, and the package is deployed as it is.
//
// Hidden properties are logged as "*****" and named in the package's
// MsiHiddenProperties, so that the installation that later applies the
// transform keeps them out of its log too.
//
// A Windows Installer status other than success (open, commit, transform,
// summary) raises 0x62756E "Failed to generate an .mst file." with the
// status attached; file, Binary and database-layer failures raise their own
// errors. The first failure stops the operation: transforms already written
// stay, and so does the failing package's "temp.msi".

#include <cstdint>
#include <memory>
#include <string>

#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/operations/operation.h"
#include "installer/framework/operations/progress_callback.h"

namespace OrvaInstaller {

inline constexpr std::uint32_t kMstGenerationFailedCode = 0x62756E;
inline constexpr std::uint32_t kMstGenerationStage = 5;

class GenerateMstOperation : public EnterpriseInstaller::Operation {
 public:
  // A null logic or progress callback is an internal error (0x624E20); the
  // callback is not owned and must outlive the operation.
  GenerateMstOperation(std::shared_ptr<InstallerLogicBase> logic, EnterpriseInstaller::ProgressCallback* progress);

  std::string GetName() override { return "GenerateMstOperation"; }
  // Packages in the repository's order (ascending name).
  void Execute(EnterpriseInstaller::OperationHandler& handler) override;
  // A generation in progress runs to its end; a cancelled batch stops
  // before its next operation.
  void Cancel() override {}

 private:
  void GeneratePackageTransform(const std::wstring& folder, const std::wstring& package);
  void CopyToWorkingCopy(const std::wstring& folder, const std::wstring& package);
  void AddRegistrationScript(const std::wstring& workingCopy, const std::wstring& package);
  void AddProperties(const std::wstring& workingCopy, const std::wstring& package);
  void WriteTransform(const std::wstring& packagePath, const std::wstring& workingCopy, const std::wstring& transform);
  void RemoveWorkingCopy(const std::wstring& folder);

  std::shared_ptr<InstallerLogicBase> logic_;
  EnterpriseInstaller::ProgressCallback* progress_;
};

}  // namespace OrvaInstaller
