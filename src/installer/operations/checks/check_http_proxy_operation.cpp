/*
 * Probes the configured HTTP proxy by trying to connect through it to a fixed host. ExecuteUnsafe
 * does the probing and raises on failure; Execute decides whether that error goes to the caller or
 * is stored with the proxy settings. The settings are read on each run, so a repeated check uses
 * the proxy configured at that time.
 */
#include "installer/operations/checks/check_http_proxy_operation.h"

#include <utility>

#include "core/error/error.h"
#include "core/strings/format.h"
#include "installer/framework/connection/connection_check.h"
#include "installer/framework/logic/installer_logic_base.h"
#include "installer/framework/settings/http_proxy_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

namespace EI = EnterpriseInstaller;

// A host of the cloud service; only reached through the proxy's tunnel.
constexpr char kProbeHost[] = "cloud.quorbel.com";
constexpr int kProbePort = 80;
// In milliseconds, so 10 seconds.
constexpr std::uint32_t kProbeBudgetMs = 10000;

}  // namespace

CheckHttpProxyOperation::CheckHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic, bool critical)
    : logic_(std::move(logic)), critical_(critical) {
  if (!logic_) throw EI::MakeInternalError(COMMON_ERROR_LOCATION);
}

void CheckHttpProxyOperation::Execute(EI::OperationHandler&) {
  // Only Common::Error is held back for a non-critical check; an exception of another type leaves
  // Execute in both modes.
  try {
    ExecuteUnsafe();
  } catch (const Common::Error& error) {
    if (critical_) throw;
    logic_->GetHttpProxySettings()->SetCheckError(error);
  }
}

void CheckHttpProxyOperation::ExecuteUnsafe() {
  const Network::HttpProxy proxy = logic_->GetHttpProxySettings()->GetProxySettings();
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("HTTP proxy: '{0}:{1}'.", proxy.host, static_cast<unsigned long long>(proxy.port)));
  // Without a host there is no proxy to test, so even a critical check succeeds.
  if (proxy.host.empty()) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }
  Logging::LogString(
      Logging::INFORMATION, nullptr,
      Common::Format("Checking connection to '{0}:{1}'...", kProbeHost, static_cast<long long>(kProbePort)));
  // Two reply errors count as success, so passing this check does not prove that the target can be
  // reached through the proxy. Other errors go on to Execute.
  try {
    EI::CheckConnection(kProbeHost, kProbePort, proxy, kProbeBudgetMs);
  } catch (const Common::Error& error) {
    // The proxy answered: it is reachable, whatever it thinks of the target.
    if (error.GetCode() == EI::kProxyUnexpectedReply || error.GetCode() == EI::kProxyEmptyReply) return;
    throw;
  }
}

}  // namespace OrvaInstaller
