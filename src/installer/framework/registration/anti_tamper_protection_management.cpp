#include "installer/framework/registration/anti_tamper_protection_management.h"

#include "installer/domain/keys/unit_names.h"
#include "core/installer/internal_error.h"

namespace OrvaInstaller {
namespace {

constexpr char kAntiTamperPassword[] = "settings.antiTamperPassword";

}  // namespace

AntiTamperProtectionManagementImpl::AntiTamperProtectionManagementImpl(
    const EnterpriseInstaller::SpecificationPtr& specification) {
  if (!specification) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  unit_ = specification->Get(EnterpriseInstaller::kProductUnit);
}

std::wstring AntiTamperProtectionManagementImpl::GetPassword() const {
  return unit_->HasProperty(kAntiTamperPassword) ? unit_->GetProperty(kAntiTamperPassword) : std::wstring();
}

void AntiTamperProtectionManagementImpl::SetPassword(const std::wstring& password) {
  unit_->SetProperty(kAntiTamperPassword, password);
}

}  // namespace OrvaInstaller
