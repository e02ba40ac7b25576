/*
 * Checks the Windows PowerShell and .NET Framework prerequisites by combining registry and runtime
 * validators. A check for an Exchange version code first translates the code into a .NET version
 * and then tests that runtime. A check for a PowerShell version first establishes that PowerShell
 * is present and only then compares its engine version. The prerequisites validator joins such a
 * version check with a .NET check.
 */
#include "discovery/exchange/powershell_validators.h"

#include <string>

#include "core/i18n/catalog.h"
#include "discovery/common/error_makers.h"
#include "discovery/diagnostics/registry_value_validator.h"

namespace MsExchange {
namespace {

using DedIzeriz::Version;
using DedIzeriz::Diagnostics::Validator;

// Shared by the runtime check, which adds a cause to it, and by the presence check, which uses it
// as the error of its OR.
Common::Error PowerShellMissing() {
  return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kPowerShellMissing,
                                     Common::GetLocalizedString(Common::Msg::PowerShellMissingOrCorrupted));
}

class PowerShellValidator : public Validator {
 public:
  explicit PowerShellValidator(std::int32_t versionCode) : versionCode_(versionCode) {}
  Common::Error Validate() override {
    // The code is translated here and not in the constructor, so a validator can be made for any
    // code. The exception for an unsupported one leaves Validate as it is, without being wrapped
    // in 0x5B08BD.
    const Version runtime = GetComPsAdapterRuntimeVersion(versionCode_);
    auto validation = DedIzeriz::Diagnostics::CreateStrictAndValidation();
    validation->Add(DedIzeriz::Diagnostics::CreateDotNetVersionValidator(runtime), DedIzeriz::EHM_THROW);
    const Common::Error failure = validation->Validate();
    if (!failure.IsSet()) return Common::Error();
    Common::Error error = PowerShellMissing();
    // Keeps the .NET detail, as the outer error speaks only of PowerShell.
    error.SetCause(failure);
    return error;
  }

 private:
  std::int32_t versionCode_;
};

class PowerShellVersionValidator : public Validator {
 public:
  explicit PowerShellVersionValidator(const Version& required) : required_(required) {}
  Common::Error Validate() override {
    using DedIzeriz::Diagnostics::CreateAnyPlatformRegistryValueValidator;
    // PowerShell 1.0 and 2.0 register under key 1, and 3.0 and later under key 3. Either one
    // marked as installed is enough.
    auto present = DedIzeriz::Diagnostics::CreateOrValidation(PowerShellMissing());
    present->Add(CreateAnyPlatformRegistryValueValidator(L"SOFTWARE\\Microsoft\\PowerShell\\1", L"Install", 1u),
                 DedIzeriz::EHM_THROW);
    present->Add(CreateAnyPlatformRegistryValueValidator(L"SOFTWARE\\Microsoft\\PowerShell\\3", L"Install", 1u),
                 DedIzeriz::EHM_THROW);
    // Returning here keeps the two failures apart: a machine without PowerShell reports 0x5B08BD
    // and not that its version is too old.
    if (Common::Error e = present->Validate(); e.IsSet()) return e;
    // The same text serves as the expected registry value and as the version named in the error
    // message.
    const std::wstring text = DedIzeriz::VersionToString(required_);
    auto recent = DedIzeriz::Diagnostics::CreateOrValidation(DedIzeriz::MakeFormattedReturnCodeError(
        COMMON_ERROR_LOCATION, kPowerShellTooOld, Common::GetLocalizedString(Common::Msg::PowerShellVersionUnsupported),
        text));
    // A text that is no version raises, which the OR counts as that key's failure.
    const auto accept = [](const std::wstring& actual, const std::wstring& expected) {
      return DedIzeriz::AreVersionsEqual(actual, expected) || !DedIzeriz::IsVersionLess(actual, expected);
    };
    // Both keys can exist side by side with different engines. With 3.0 required, a 2.0 engine
    // under key 1 does no harm when key 3 holds 5.1.
    for (const wchar_t* key : {L"SOFTWARE\\Microsoft\\PowerShell\\1\\PowerShellEngine",
                               L"SOFTWARE\\Microsoft\\PowerShell\\3\\PowerShellEngine"})
      recent->Add(CreateAnyPlatformRegistryValueValidator(key, L"PowerShellVersion", text, accept), DedIzeriz::EHM_THROW);
    return recent->Validate();
  }

 private:
  Version required_;
};

}  // namespace

Version GetComPsAdapterRuntimeVersion(std::int32_t versionCode) {
  if (versionCode == 3 || (versionCode >= 144 && versionCode <= 147)) return {3, 5, 0, 0};
  if (versionCode >= 4 && versionCode <= 6) return {4, 0, 0, 0};
  // Code 0, which stands for no supported Exchange, ends here too, so callers must be ready for
  // the exception when nothing was found.
  throw Common::Error(COMMON_ERROR_LOCATION, kUnsupportedExchange,
                      L"An unsupported version of Microsoft Exchange Server. Agent for Exchange supports Microsoft "
                      L"Exchange Server 2007 or later.");
}

std::unique_ptr<Validator> CreatePowerShellValidator(std::int32_t versionCode) {
  return std::make_unique<PowerShellValidator>(versionCode);
}

std::unique_ptr<Validator> CreatePowerShellVersionValidator(const Version& required) {
  return std::make_unique<PowerShellVersionValidator>(required);
}

std::unique_ptr<Validator> CreatePowerShellPrerequisitesValidator() {
  auto validation = DedIzeriz::Diagnostics::CreateStrictAndValidation();
  // The lowest PowerShell accepted is 2.0, so an engine of 1.0 fails although its key marks it as
  // installed.
  validation->Add(CreatePowerShellVersionValidator({2, 0, 0, 0}), DedIzeriz::EHM_THROW);
  validation->Add(DedIzeriz::Diagnostics::CreateDotNetVersionValidator({3, 5, 0, 0}), DedIzeriz::EHM_THROW);
  return validation;
}

}  // namespace MsExchange
