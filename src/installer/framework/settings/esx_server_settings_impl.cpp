/*
 * Reads and writes the ESX server entry of a specification and builds the operation that tries a
 * login to that server. Both units are looked up once, in the constructor; a missing one leaves an
 * empty optional, which is tested before each use. A check takes host, user and password from its
 * caller, not from the unit, so values can be tried before they are stored. How far the server is
 * trusted is settled when the operation is created and travels with it.
 */
#include "installer/framework/settings/esx_server_settings_impl.h"

#include <memory>
#include <stop_token>
#include <utility>

#include "core/i18n/catalog.h"
#include "core/installer/internal_error.h"
#include "core/strings/format.h"
#include "core/strings/text_conversion.h"
#include "installer/framework/operations/operation_errors.h"
#include "logging/record/log.h"
#include "vsphere/client/vix_connection.h"

namespace OrvaInstaller {

namespace {

// Holds copies of all it needs, so a check already made is not affected by later changes to the
// settings and does not refer back to the object that created it.
class CheckESXServerCredentialsOperation : public EnterpriseInstaller::Operation {
 public:
  CheckESXServerCredentialsOperation(std::wstring host, std::wstring user, std::wstring password,
                                     VirtualWareRaw::ServerTrust trust)
      : host_(std::move(host)), user_(std::move(user)), password_(std::move(password)), trust_(std::move(trust)) {}

  std::string GetName() override { return "CheckESXServerCredentialsOperation"; }

  void Execute(EnterpriseInstaller::OperationHandler&) override {
    const Common::Error error =
        VirtualWareRaw::CheckConnection(host_, user_, password_, trust_, cancel_.get_token());
    // Tested before the error, so a cancelled check ends as cancelled whatever the connection
    // reported, even if the login had just succeeded or failed for a reason of its own.
    if (cancel_.stop_requested()) throw EnterpriseInstaller::MakeBatchCancelledError(COMMON_ERROR_LOCATION);
    if (error.IsSet()) throw error;
  }

  // Shuts the connection down, so the check ends at once as cancelled.
  void Cancel() override { cancel_.request_stop(); }

 private:
  std::wstring host_;
  std::wstring user_;
  std::wstring password_;
  VirtualWareRaw::ServerTrust trust_;
  // A stop request is permanent: one made before Execute is already visible in the token, and a
  // cancelled operation cannot be run again.
  std::stop_source cancel_;
};

}  // namespace

ESXServerSettingsImpl::ESXServerSettingsImpl(bool required, const EnterpriseInstaller::SpecificationPtr& specification,
                                             EnterpriseInstaller::ComponentExpertPtr expert)
    : required_(required), expert_(std::move(expert)) {
  // Both pointers are used later without a test, so null is refused here.
  if (!specification || !expert_) throw EnterpriseInstaller::MakeInternalError(COMMON_ERROR_LOCATION);
  settings_ = EnterpriseInstaller::EsxServerUnitSettings::Find(*specification);
  files_ = EnterpriseInstaller::InstallationFilesUnitSettings::Find(*specification);
}

bool ESXServerSettingsImpl::IsNeeded() {
  // The unit is tested first because Unit() may be called only on a filled optional.
  return settings_ && expert_->GetAction(settings_->Unit()) == EnterpriseInstaller::kActionInstall;
}

// With required_ false, an empty host is complete even if a user name is left over, but host
// "esx1" without a password is not. Without the unit the host is empty, so the answer is simply
// !required_.
bool ESXServerSettingsImpl::IsComplete() {
  const std::wstring host = GetHost();
  if (!host.empty() && !GetUser().empty() && !GetPassword().empty()) return true;
  return !required_ && host.empty();
}

std::wstring ESXServerSettingsImpl::GetHost() { return settings_ ? settings_->Host() : L""; }

std::wstring ESXServerSettingsImpl::GetUser() { return settings_ ? settings_->User() : L""; }

std::wstring ESXServerSettingsImpl::GetPassword() { return settings_ ? settings_->Password() : L""; }

void ESXServerSettingsImpl::SetServer(const std::wstring& host, const std::wstring& user,
                                      const std::wstring& password) {
  if (settings_) settings_->SetServer(host, user, password);
}

void ESXServerSettingsImpl::SetPinnedServer(const std::wstring& host, const std::wstring& user,
                                            const std::wstring& password, const std::wstring& fingerprint) {
  if (!settings_) return;
  settings_->SetServer(host, user, password);
  settings_->SetThumbprint(fingerprint, host);
  Logging::LogString(Logging::INFORMATION, nullptr,
                     Common::Format(std::wstring(Common::GetLocalizedString(Common::Msg::EsxCertificatePinned)), host,
                                    fingerprint));
}

std::unique_ptr<EnterpriseInstaller::Operation> ESXServerSettingsImpl::CreateCheckOperation(
    const std::wstring& host, const std::wstring& user, const std::wstring& password) {
  // Read when the check is made, as the settings are: an option applied or a
  // thumbprint written since counts.
  const std::wstring pin = settings_ ? settings_->ThumbprintFor(host) : L"";
  // A pin takes precedence over skipped verification: the installation files' option is not looked
  // at once a pin is found.
  if (!pin.empty()) return CreatePinnedCheckOperation(host, user, password, pin);
  VirtualWareRaw::ServerTrust trust;
  if (files_ && files_->SkipsHttpsCertVerification()) trust = VirtualWareRaw::ServerTrust::Unverified();
  return std::make_unique<CheckESXServerCredentialsOperation>(host, user, password, std::move(trust));
}

std::unique_ptr<EnterpriseInstaller::Operation> ESXServerSettingsImpl::CreatePinnedCheckOperation(
    const std::wstring& host, const std::wstring& user, const std::wstring& password,
    const std::wstring& fingerprint) {
  return std::make_unique<CheckESXServerCredentialsOperation>(
      host, user, password, VirtualWareRaw::ServerTrust::Pinned(Common::WideToUtf8String(fingerprint)));
}

}  // namespace OrvaInstaller
