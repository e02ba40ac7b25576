/*
 * Carries an address given on the command line into the registration unit of the current
 * specification, where later readers of those settings find it. The mode already stored there
 * decides whether the data centre address is overwritten as well.
 */
#include "cloud/registration_address/resolve_registration_address_operation.h"

#include "core/strings/format.h"
#include "installer/domain/keys/setting_values.h"
#include "installer/domain/settings/registration_unit_settings.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

constexpr char kRegAddressOption[] = "reg-address";

}  // namespace

ResolveRegistrationAddressOperation::ResolveRegistrationAddressOperation(std::shared_ptr<CmdLogic> options)
    : options_(std::move(options)) {
  // Tests the member, because the parameter has already been moved from.
  if (!options_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveRegistrationAddressOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  // Looked up on each run, so the operation works on the specification current at that moment.
  const auto registration = EnterpriseInstaller::RegistrationUnitSettings::Find(*options_->GetSpecification());
  if (!registration || !options_->HasOption(kRegAddressOption)) return;
  const std::wstring address = options_->GetOption(kRegAddressOption);
  // Read before the first write: if this raises, the settings are still unchanged.
  const std::wstring mode = registration->Mode();
  registration->SetAddress(address);
  // These modes register with the data centre the address names directly.
  if (mode == EnterpriseInstaller::kRegistrationDeviceFlow || mode == EnterpriseInstaller::kRegistrationByToken) {
    registration->SetDcAddress(address);
  }
  // Both addresses are read back from the settings, so the log shows what is stored, including a
  // data centre address this run left alone.
  Logging::LogFormatted(nullptr, "address: '{0}'.", registration->Address());
  Logging::LogFormatted(nullptr, "dc address: '{0}'.", registration->DcAddress());
  Logging::LogFormatted(nullptr, "mode: '{0}'.", mode);
}

}  // namespace OrvaInstaller
