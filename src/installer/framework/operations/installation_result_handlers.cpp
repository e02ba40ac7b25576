/*
 * Maps installer exit codes to a plain return or to a Common::Error whose code tells the caller
 * what happened. A map ties each kind to a creator, the creator builds a handler with its
 * localized failure pattern, and OnOperationFinished then judges the result. The VC++ handler
 * settles two codes itself and leaves the others to the MSI handler it derives from.
 */
#include "installer/framework/operations/installation_result_handlers.h"

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/strings/format.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"

namespace OrvaInstaller {
namespace {

constexpr std::uint32_t kUserExit = 1602;
constexpr std::uint32_t kSuccessRebootRequired = 3010;
constexpr std::uint32_t kProductVersionAlreadyInstalled = 1638;

[[noreturn]] void ThrowCatalogError(Common::ErrorLocation location, std::uint32_t code, Common::MessageKey key) {
  throw Common::Error(location, code, Common::GetLocalizedString(key));
}

// A null name is formatted as an empty string. For a.msi and 1603, "{0}" in the pattern becomes
// a.msi and "{1}" becomes 1603.
[[noreturn]] void ThrowFailure(Common::ErrorLocation location, std::uint32_t code, const std::wstring& pattern,
                               const wchar_t* name, std::uint32_t result) {
  const std::wstring text =
      Common::Format(pattern, name != nullptr ? name : L"", static_cast<unsigned long long>(result));
  throw Common::Error(location, code, text.c_str());
}

std::wstring Catalog(Common::MessageKey key) { return Common::GetLocalizedString(key); }

}  // namespace

void MsiInstallationResultHandler::OnOperationFinished(const wchar_t* name, std::uint32_t result) {
  switch (result) {
    case 0:
      return;
    // No break is needed here or in the next case, since both helpers are [[noreturn]] and cannot
    // fall through.
    case kUserExit:
      ThrowCatalogError(COMMON_ERROR_LOCATION, EnterpriseInstaller::kInstallationCancelledCode,
                        Common::Msg::OperationCanceled);
    // Windows Installer returns 3010 after a successful run that needs a restart. It is thrown all
    // the same, so a caller must look at the error code before treating it as a failure.
    case kSuccessRebootRequired:
      ThrowCatalogError(COMMON_ERROR_LOCATION, kRebootRequiredResultCode, Common::Msg::OperationRebootRequired);
    default:
      ThrowFailure(COMMON_ERROR_LOCATION, kMsiInstallationFailedCode, pattern_, name, result);
  }
}

VcRedistInstallationResultHandler::VcRedistInstallationResultHandler(std::wstring pattern,
                                                                     UniversalCrtCheck isUniversalCrtAvailable)
    : MsiInstallationResultHandler(std::move(pattern)), isUniversalCrtAvailable_(std::move(isUniversalCrtAvailable)) {}

void VcRedistInstallationResultHandler::OnOperationFinished(const wchar_t* name, std::uint32_t result) {
  // 1638 is kept from the MSI handler, which would report it as a failure. As 0 is kept back too,
  // the delegated call ends in a throw: 1602 as a cancellation, 1603 as a failure.
  if (result != 0 && result != kProductVersionAlreadyInstalled) {
    MsiInstallationResultHandler::OnOperationFinished(name, result);
    return;
  }
  bool available = false;
  try {
    // The function is tested first because calling an empty std::function throws
    // std::bad_function_call, which the catch below does not take. An empty check thus counts as a
    // missing runtime.
    available = isUniversalCrtAvailable_ && isUniversalCrtAvailable_();
  } catch (const Common::Error& error) {
    // A check that cannot tell counts as a missing runtime.
    Logging::LogError(nullptr, error);
  }
  if (!available) {
    ThrowCatalogError(COMMON_ERROR_LOCATION, kVcRedistComponentsMissingCode, Common::Msg::VcRedistComponentsMissing);
  }
}

void ExeInstallationResultHandler::OnOperationFinished(const wchar_t* name, std::uint32_t result) {
  if (result != 0) ThrowFailure(COMMON_ERROR_LOCATION, kExeInstallationFailedCode, pattern_, name, result);
}

InstallationResultHandlers CreateInstallationResultHandlers(UniversalCrtCheck isUniversalCrtAvailable) {
  InstallationResultHandlers handlers;
  handlers[L"MSI_INSTALL"] = [] {
    return std::make_shared<MsiInstallationResultHandler>(Catalog(Common::Msg::InstallationFailedPattern));
  };
  handlers[L"MSI_UNINSTALL"] = [] {
    return std::make_shared<MsiInstallationResultHandler>(Catalog(Common::Msg::UninstallationFailedPattern));
  };
  // The check is captured by value because the creator outlives this function's parameter.
  handlers[L"VC_REDIST_INSTALL"] = [isUniversalCrtAvailable] {
    return std::make_shared<VcRedistInstallationResultHandler>(
        Catalog(Common::Msg::VcRedistInstallationFailedPattern), isUniversalCrtAvailable);
  };
  handlers[L"EXE_PREREQUISITES_INSTALL"] = [] {
    return std::make_shared<ExeInstallationResultHandler>(Catalog(Common::Msg::InstallationFailedPattern));
  };
  return handlers;
}

std::shared_ptr<InstallationResultHandler> CreateInstallationResultHandler(const InstallationResultHandlers& handlers,
                                                                           const std::wstring& kind) {
  // The kind is matched exactly, case included, so "msi_install" finds nothing.
  const auto found = handlers.find(kind);
  if (found == handlers.end()) return nullptr;
  return found->second();
}

}  // namespace OrvaInstaller
