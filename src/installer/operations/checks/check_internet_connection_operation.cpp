/*
 * Asks the download server for its build number and records whether it equals the expected one.
 * Execute makes the query with the CA certificates of the logic and the shared retry object, then
 * passes the verdict to Record, which writes it to the intermediate settings. A Common::Error on
 * the way becomes a negative verdict, so callers learn the result from the settings and not from
 * an exception.
 */
#include "installer/operations/checks/check_internet_connection_operation.h"

#include <utility>

#include "core/error/error.h"
#include "core/strings/format.h"
#include "installer/domain/retry/query_retry.h"
#include "installer/domain/settings/intermediate_unit_settings.h"
#include "installer/domain/temporary/temporary_certificate_storage.h"
#include "installer/domain/web/web_setup.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {

namespace EI = EnterpriseInstaller;

CheckInternetConnectionOperation::CheckInternetConnectionOperation(std::shared_ptr<InstallerLogicBase> logic,
                                                                   std::shared_ptr<EI::QueryRetry> retry,
                                                                   std::int32_t expectedBuild)
    : logic_(std::move(logic)), retry_(std::move(retry)), expectedBuild_(expectedBuild) {
  if (!logic_ || !retry_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void CheckInternetConnectionOperation::Execute(EI::OperationHandler&) {
  try {
    const auto certificates = logic_->GetCaCertificates();
    if (!certificates) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
    const EI::WebSetup webSetup(certificates->GetPath(), retry_);
    // Widened so that the comparison and the log message work on one type.
    const auto found = static_cast<long long>(webSetup.GetBuild());
    Logging::LogString(Logging::INFORMATION, nullptr,
                       Common::Format("current build: '{0}', found build: '{1}'.",
                                      static_cast<long long>(expectedBuild_), found));
    // Only an exact match counts: with 1200 expected, a server that offers 1201 is recorded as
    // false, just like one that cannot be reached.
    Record(found == expectedBuild_);
  } catch (const Common::Error&) {
    Record(false);
  }
}

void CheckInternetConnectionOperation::Record(bool reached) {
  // Without an intermediate settings unit the verdict is dropped silently.
  if (const auto settings = EI::IntermediateUnitSettings::Find(*logic_->GetSpecification()))
    settings->SetInternetConnection(reached);
}

}  // namespace OrvaInstaller
