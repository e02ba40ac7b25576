/*
 * Reads and writes the uninstall password straight in the "product" unit of the specification, so
 * this object holds no copy that could go stale.
 */
#include "cloud/protection/anti_tamper_protection_management.h"

namespace OrvaInstaller {
namespace {
constexpr const char* kPassword = "settings.antiTamperPassword";
}  // namespace

// Looked up once; both password methods then use this unit.
AntiTamperProtectionManagementImpl::AntiTamperProtectionManagementImpl(
    const EnterpriseInstaller::SpecificationPtr& specification)
    : product_(specification->Get(L"product")) {}

std::wstring AntiTamperProtectionManagementImpl::GetPassword() const { return product_->GetProperty(kPassword); }

void AntiTamperProtectionManagementImpl::SetPassword(const std::wstring& password) {
  product_->SetProperty(kPassword, password);
}

}  // namespace OrvaInstaller
