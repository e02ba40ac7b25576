#include "installer/operations/resolution/resolve_http_proxy_operation.h"

#include <cstdint>
#include <utility>

#include "core/registry/registry_functions.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/keys/unit_names.h"
#include "installer/operations/resolution/server_address.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"
#include "net/proxy/http_proxy.h"

namespace OrvaInstaller {

namespace {

constexpr char kMode[] = "settings.mode";
constexpr char kAddress[] = "settings.address";
constexpr char kLogin[] = "settings.login";
constexpr char kPassword[] = "settings.password";
constexpr char kUseForInternal[] = "settings.useForInternalCommunications";

void WriteProxy(EnterpriseInstaller::SpecificationUnit& unit, const Network::HttpProxy& proxy, bool useForInternal) {
  unit.SetProperty(kUseForInternal, useForInternal ? EnterpriseInstaller::kTrueValue : EnterpriseInstaller::kFalseValue);
  unit.SetProperty(kAddress, FormatHostAndPort(proxy));
  unit.SetProperty(kLogin, Common::Utf8ToWString(proxy.login));
  unit.SetProperty(kPassword, Common::Utf8ToWString(proxy.password));
}

}  // namespace

bool ReadHttpProxyUseForInternalCommunications() {
  std::uint32_t value = 0;
  const Common::Error error = Common::RegistryReadValue(Platform::HKEY_LOCAL_MACHINE, L"Software\\Quorbel\\Keepmere\\Settings",
                                                        L"HttpProxyUseForInternalCommunications", value);
  return !error.IsSet() && value == 1;
}

ResolveHttpProxyOperation::ResolveHttpProxyOperation(std::shared_ptr<InstallerLogicBase> logic)
    : logic_(std::move(logic)) {
  if (!logic_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveHttpProxyOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const EnterpriseInstaller::SpecificationUnitPtr unit =
      logic_->GetSpecification()->Find(EnterpriseInstaller::kHttpProxyUnit);
  if (!unit || unit->GetProperty(kMode) != L"system") {
    Logging::LogString(Logging::INFORMATION, nullptr, "Skipped.");
    return;
  }
  // A fresh record per source, so that a source that fails half-way leaves
  // nothing behind for the next one.
  if (Network::HttpProxy product; product.ReadProductSettings()) {
    WriteProxy(*unit, product, ReadHttpProxyUseForInternalCommunications());
  } else if (Network::HttpProxy system; system.ReadSystemSettings()) {
    WriteProxy(*unit, system, true);
  } else {
    unit->SetProperty(kMode, L"none");
    unit->SetProperty(kAddress, L"");
    unit->SetProperty(kLogin, L"");
    unit->SetProperty(kPassword, L"");
  }
  Logging::LogString(
      Logging::INFORMATION, nullptr,
      Common::Format("mode: '{0}', use for internal communications: '{1}', address: '{2}'.", unit->GetProperty(kMode),
                     unit->GetProperty(kUseForInternal), unit->GetProperty(kAddress)));
}

}  // namespace OrvaInstaller
