/*
 * Judges an already discovered Exchange configuration. The version code and the mailbox role are
 * tested on a copy of the record; for version code 4 a registry comparison joins them in the same
 * AND validation, after the record's own test.
 */
#include "discovery/exchange/installation_validator.h"

#include "discovery/diagnostics/registry_value_validator.h"
#include "discovery/diagnostics/versions.h"

namespace Exchange::Diagnostics::Impl {
namespace {

using DedIzeriz::Diagnostics::Validator;

class InstallationValidator : public Validator {
 public:
  explicit InstallationValidator(const MsExchangeBackup::ExchangeServerConfiguration& configuration)
      : configuration_(configuration) {}
  Common::Error Validate() override {
    Common::Error failure;
    // Tested before the role, so a machine without Exchange is told that and not that a role is
    // missing.
    if (configuration_.versionCode == 0) {
      failure = Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kExchangeNotInstalled,
                                            L"Microsoft Exchange Server is not installed or has an unsupported "
                                            L"version. Agent for Exchange supports Microsoft Exchange Server 2007 or "
                                            L"later.");
    } else if (!configuration_.mailboxRole.value_or(false)) {
      // A role that was never determined counts as missing, the same as an explicit false.
      failure = Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kMailboxRoleMissing,
                                            L"The mailbox role is not installed.");
    } else {
      return Common::Error();
    }
    // Callers see one outer code for both failures; the specific one, 0x5B0020 or 0x5B000C, has to
    // be read from the cause.
    Common::Error error(COMMON_ERROR_LOCATION, kInstallationInvalid,
                        L"Failed to validate the Microsoft Exchange Server installation.");
    error.SetCause(failure);
    return error;
  }

 private:
  MsExchangeBackup::ExchangeServerConfiguration configuration_;
};

}  // namespace

std::unique_ptr<Validator> CreateInstallationValidator(const MsExchangeBackup::ExchangeServerConfiguration& configuration) {
  auto validation = DedIzeriz::Diagnostics::CreateStrictAndValidation();
  validation->Add(std::make_shared<InstallationValidator>(configuration), DedIzeriz::EHM_THROW);
  if (configuration.versionCode == 4) {
    auto registry = DedIzeriz::Diagnostics::CreateRegistryValueValidator(
        L"SOFTWARE\\Microsoft\\ExchangeServer\\v15\\MailboxRole", L"ConfiguredVersion", L"15.0.620.29",
        [](const std::wstring& actual, const std::wstring& expected) {
          return !DedIzeriz::IsVersionLess(DedIzeriz::GetVersionFromStringVersion(actual),
                                           DedIzeriz::GetVersionFromStringVersion(expected));
        });
    const Common::Error decoration(COMMON_ERROR_LOCATION, kCumulativeUpdateMissing,
                                   L"Cumulative Update 1 for Microsoft Exchange Server 2013 is not installed.");
    validation->Add(DedIzeriz::Diagnostics::CreateDecoratingValidator(std::move(registry), decoration),
                    DedIzeriz::EHM_THROW);
  }
  return validation;
}

}  // namespace Exchange::Diagnostics::Impl
