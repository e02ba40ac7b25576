/*
 * Checks that the WMI service exists and is not disabled, and repeats the check for as long as the
 * retry object asks for it. CheckWmiService returns its finding as an error value instead of
 * throwing it, so that Execute can offer it to the retry object. When no retry is wanted, the text
 * of the error goes into the intermediate settings and the operation still ends normally.
 */
#include "installer/operations/checks/check_wmi_service_operation.h"

#include <utility>

#include "core/error/error.h"
#include "core/i18n/catalog.h"
#include "core/process/windows_service.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/domain/settings/intermediate_unit_settings.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// SERVICE_DISABLED among the Windows service start types.
constexpr std::uint32_t kServiceDisabled = 4;

// The failed check as a returned error; an empty error when the service is usable.
Common::Error CheckWmiService() {
  ServiceSupp::WindowsService service(L"Winmgmt");
  bool exists = false;
  try {
    exists = service.Exists();
  } catch (const Common::Error&) {
    // A service or manager that cannot be opened counts as missing.
  }
  if (!exists) {
    return Common::Error(COMMON_ERROR_LOCATION, kWmiServiceNotFoundCode,
                         Common::GetLocalizedString(Common::Msg::WmiServiceNotFound));
  }
  // Only the start type matters: a service that is stopped but may be started passes. This call
  // lies outside the try block above, so an error it raises leaves Execute without a retry.
  if (service.GetConfig().startType == kServiceDisabled) {
    return Common::Error(COMMON_ERROR_LOCATION, kWmiServiceDisabledCode,
                         Common::GetLocalizedString(Common::Msg::WmiServiceDisabled));
  }
  return {};
}

}  // namespace

CheckWmiServiceOperation::CheckWmiServiceOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                   std::shared_ptr<EI::QueryRetry> retry)
    : logic_(std::move(logic)), retry_(std::move(retry)) {
  if (!logic_ || !retry_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void CheckWmiServiceOperation::Execute(EI::OperationHandler&) {
  for (;;) {
    const Common::Error error = CheckWmiService();
    if (!error.IsSet()) return;
    // A true answer runs the whole check again, so a service enabled in the meantime is noticed.
    // The number of rounds is limited only by the retry object.
    if (retry_->Retry("", error)) continue;
    if (const auto settings = EI::IntermediateUnitSettings::Find(*logic_->GetSpecification()))
      settings->SetWmiServiceState(error.GetText());
    return;
  }
}

}  // namespace OrvaInstaller
