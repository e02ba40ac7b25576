/*
 * Replaces proxy mode "system" by concrete values in the specification. Execute tries the
 * product's settings, then the system's, and passes the first record that reads successfully to
 * WriteResolvedProxy; if both fail, proxy use is switched off. The registry flag counts only for
 * the product's own proxy.
 */
#include "installer/operations/resolution/resolve_http_proxy_operation.h"

#include <cstdint>
#include <utility>

#include "core/registry/registry_functions.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/http_proxy_unit_settings.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

namespace {

// Does not set the mode: after a successful resolution it is still "system", so running the step
// again resolves the proxy afresh.
void WriteResolvedProxy(const EnterpriseInstaller::HttpProxyUnitSettings& settings, const Network::HttpProxy& proxy,
                        bool useForInternal) {
  settings.SetUsedForInternalCommunications(useForInternal);
  settings.SetAddress(FormatHostAndPort(proxy));
  settings.SetLogin(Common::Utf8ToWString(proxy.login));
  settings.SetPassword(Common::Utf8ToWString(proxy.password));
}

}  // namespace

bool ReadHttpProxyUseForInternalCommunications() {
  std::uint32_t value = 0;
  const Common::Error error = Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                                        L"HttpProxyUseForInternalCommunications", value);
  // A value that cannot be read counts as off, and so does any number but 1: a stored 2 gives
  // false.
  return !error.IsSet() && value == 1;
}

ResolveHttpProxyOperation::ResolveHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveHttpProxyOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const auto settings = EnterpriseInstaller::HttpProxyUnitSettings::Find(*logic_->GetSpecification());
  // The test for a missing unit has to come first, because the second half dereferences
  // `settings`.
  if (!settings || settings->Mode() != EnterpriseInstaller::kProxyModeSystem) {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }
  // A fresh record per source, so that a source that fails half-way leaves
  // nothing behind for the next one.
  if (Network::HttpProxy product; product.ReadProductSettings()) {
    WriteResolvedProxy(*settings, product, ReadHttpProxyUseForInternalCommunications());
  } else if (Network::HttpProxy system; system.ReadSystemSettings()) {
    WriteResolvedProxy(*settings, system, true);
  } else {
    // If the mode stayed "system", the specification would still ask for a proxy that was not
    // found. The empty texts drop an address or login given earlier.
    settings->SetMode(EnterpriseInstaller::kProxyModeNone);
    settings->SetAddress(L"");
    settings->SetLogin(L"");
    settings->SetPassword(L"");
  }
  // Reads the values back from the unit, so the line shows what later steps will find; login and
  // password are left out of it.
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format("mode: '{0}', use for internal communications: '{1}', address: '{2}'.",
                                    settings->Mode(), settings->UseForInternalCommunicationsText(),
                                    settings->Address()));
}

}  // namespace OrvaInstaller
