#include "cloud/registration_address/resolve_registration_address_operation.h"

#include "core/strings/format.h"
#include "installer/domain/keys/unit_names.h"
#include "logging/record/log.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

constexpr char kRegAddressOption[] = "reg-address";
constexpr char kMode[] = "settings.mode";
constexpr char kAddress[] = "settings.address";
constexpr char kDcAddress[] = "settings.dcAddress";

}  // namespace

ResolveRegistrationAddressOperation::ResolveRegistrationAddressOperation(std::shared_ptr<CmdLogic> options)
    : options_(std::move(options)) {
  if (!options_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
}

void ResolveRegistrationAddressOperation::Execute(EnterpriseInstaller::OperationHandler&) {
  const auto unit = options_->GetSpecification()->Find(EnterpriseInstaller::kRegistrationUnit);
  if (!unit || !options_->HasOption(kRegAddressOption)) return;
  const std::wstring address = options_->GetOption(kRegAddressOption);
  const std::wstring mode = unit->GetProperty(kMode);
  unit->SetProperty(kAddress, address);
  // These modes register with the data centre the address names directly.
  if (mode == L"device-flow" || mode == L"by-token") unit->SetProperty(kDcAddress, address);
  Logging::LogFormatted(nullptr, "address: '{0}'.", unit->GetProperty(kAddress));
  Logging::LogFormatted(nullptr, "dc address: '{0}'.", unit->GetProperty(kDcAddress));
  Logging::LogFormatted(nullptr, "mode: '{0}'.", mode);
}

}  // namespace OrvaInstaller
