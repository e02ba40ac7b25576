#pragma once

// Turn the result code of an installer run (an MSI package, the VC++
// runtime, an EXE prerequisite) into success or an error that tells a
// failure, a cancellation and a restart request apart.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace OrvaInstaller {

inline constexpr std::uint32_t kMsiInstallationFailedCode = 0x627536;
inline constexpr std::uint32_t kRebootRequiredResultCode = 0x62753D;
inline constexpr std::uint32_t kExeInstallationFailedCode = 0x62756C;
inline constexpr std::uint32_t kVcRedistComponentsMissingCode = 0x627573;

class InstallationResultHandler {
 public:
  InstallationResultHandler() = default;
  InstallationResultHandler(const InstallationResultHandler&) = delete;
  InstallationResultHandler& operator=(const InstallationResultHandler&) = delete;
  virtual ~InstallationResultHandler() = default;

  // Returns for success, else throws Common::Error. The name is the file
  // name of what was run.
  virtual void OnOperationFinished(const wchar_t* name, std::uint32_t result) = 0;
};

// 0 succeeds; 1602 is a cancellation (0x627539), 3010 a restart request
// (0x62753D); any other code fails with 0x627536 and the pattern filled with
// the name ("{0}") and the code ("{1}").
class MsiInstallationResultHandler : public InstallationResultHandler {
 public:
  explicit MsiInstallationResultHandler(std::wstring pattern) : pattern_(std::move(pattern)) {}
  void OnOperationFinished(const wchar_t* name, std::uint32_t result) override;

 private:
  std::wstring pattern_;
};

// Whether the Universal C runtime is present; may throw Common::Error.
using UniversalCrtCheck = std::function<bool()>;

// As the MSI handler, but 0 and 1638 (another version already installed)
// succeed only when the Universal C runtime is present; otherwise, or when
// the check fails, 0x627573.
class VcRedistInstallationResultHandler : public MsiInstallationResultHandler {
 public:
  VcRedistInstallationResultHandler(std::wstring pattern, UniversalCrtCheck isUniversalCrtAvailable);
  void OnOperationFinished(const wchar_t* name, std::uint32_t result) override;

 private:
  UniversalCrtCheck isUniversalCrtAvailable_;
};

// 0 succeeds; every other code (1602 and 3010 too) fails with 0x62756C.
class ExeInstallationResultHandler : public InstallationResultHandler {
 public:
  explicit ExeInstallationResultHandler(std::wstring pattern) : pattern_(std::move(pattern)) {}
  void OnOperationFinished(const wchar_t* name, std::uint32_t result) override;

 private:
  std::wstring pattern_;
};

using InstallationResultHandlerCreator = std::function<std::shared_ptr<InstallationResultHandler>()>;
using InstallationResultHandlers = std::map<std::wstring, InstallationResultHandlerCreator>;

// The kinds "MSI_INSTALL", "MSI_UNINSTALL", "VC_REDIST_INSTALL" and
// "EXE_PREREQUISITES_INSTALL"; each creator makes a new handler with the
// catalog pattern of that moment.
InstallationResultHandlers CreateInstallationResultHandlers(UniversalCrtCheck isUniversalCrtAvailable);
// A new handler of the kind, or null for a kind that is not registered.
std::shared_ptr<InstallationResultHandler> CreateInstallationResultHandler(const InstallationResultHandlers& handlers,
                                                                           const std::wstring& kind);

}  // namespace OrvaInstaller
