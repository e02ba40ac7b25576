#include "discovery/exchange/powershell_validators.h"

#include <string>

#include "core/i18n/catalog.h"
#include "core/registry/registry_key.h"
#include "core/strings/format.h"
#include "discovery/diagnostics/registry_value_validator.h"

namespace DedIzeriz {
namespace {

using Diagnostics::Validator;

const wchar_t kNdpKey[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";

class DotNetVersionValidator : public Validator {
 public:
  explicit DotNetVersionValidator(const Version& required) : required_(required) {}
  Common::Error Validate() override {
    if (!searched_) {
      found_ = FindInstalledDotNetVersion(required_);
      searched_ = true;
    }
    if (found_) return Common::Error();
    const std::wstring text =
        Common::Format(Common::GetLocalizedString(Common::Msg::DotNetVersionUnsupported), VersionToString(required_));
    return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kDotNetTooOld, text.c_str());
  }

 private:
  Version required_;
  bool searched_ = false;
  std::optional<Version> found_;
};

bool StartsWithV(const std::wstring& name) { return !name.empty() && (name[0] == L'v' || name[0] == L'V'); }

}  // namespace

std::optional<Version> FindInstalledDotNetVersion(const Version& required) {
  const Windows::RegistryKey registry(Platform::HKEY_LOCAL_MACHINE, 0);
  if (!registry.KeyExists(kNdpKey, 0, true, nullptr)) return std::nullopt;
  std::wstring name;
  for (Windows::DWORD index = 0; registry.EnumSubkey(kNdpKey, index, name); ++index) {
    if (!StartsWithV(name)) continue;
    const std::wstring key = std::wstring(kNdpKey) + L"\\" + name;
    const bool installed = registry.GetDWord(key, L"Install", 0) != 0 || registry.GetDWord(key + L"\\Full", L"Install", 0) != 0;
    if (!installed) continue;
    const Version version = GetVersionFromStringVersion(name.substr(1));
    if (!IsVersionLess(version, required)) return version;
  }
  return std::nullopt;
}

namespace Diagnostics {
std::unique_ptr<Validator> CreateDotNetVersionValidator(const Version& required) {
  return std::make_unique<DotNetVersionValidator>(required);
}
}  // namespace Diagnostics

}  // namespace DedIzeriz

namespace MsExchange {
namespace {

using DedIzeriz::Version;
using DedIzeriz::Diagnostics::Validator;

Common::Error PowerShellMissing() {
  return Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kPowerShellMissing,
                                     Common::GetLocalizedString(Common::Msg::PowerShellMissingOrCorrupted));
}

class PowerShellValidator : public Validator {
 public:
  explicit PowerShellValidator(std::int32_t versionCode) : versionCode_(versionCode) {}
  Common::Error Validate() override {
    const Version runtime = GetComPsAdapterRuntimeVersion(versionCode_);
    auto validation = DedIzeriz::Diagnostics::CreateStrictAndValidation();
    validation->Add(DedIzeriz::Diagnostics::CreateDotNetVersionValidator(runtime), DedIzeriz::EHM_THROW);
    const Common::Error failure = validation->Validate();
    if (failure.IsEmpty()) return failure;
    Common::Error error = PowerShellMissing();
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
    auto present = DedIzeriz::Diagnostics::CreateOrValidation(PowerShellMissing());
    present->Add(CreateAnyPlatformRegistryValueValidator(L"SOFTWARE\\Microsoft\\PowerShell\\1", L"Install", 1u),
                 DedIzeriz::EHM_THROW);
    present->Add(CreateAnyPlatformRegistryValueValidator(L"SOFTWARE\\Microsoft\\PowerShell\\3", L"Install", 1u),
                 DedIzeriz::EHM_THROW);
    if (Common::Error e = present->Validate(); !e.IsEmpty()) return e;
    const std::wstring text = DedIzeriz::VersionToString(required_);
    const std::wstring message =
        Common::Format(Common::GetLocalizedString(Common::Msg::PowerShellVersionUnsupported), text);
    auto recent = DedIzeriz::Diagnostics::CreateOrValidation(
        Common::MakeReturnCodeError(COMMON_ERROR_LOCATION, kPowerShellTooOld, message.c_str()));
    const auto accept = [](const std::wstring& actual, const std::wstring& expected) {
      return actual == expected || !DedIzeriz::IsVersionLess(DedIzeriz::GetVersionFromStringVersion(actual),
                                                             DedIzeriz::GetVersionFromStringVersion(expected));
    };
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
  validation->Add(CreatePowerShellVersionValidator({2, 0, 0, 0}), DedIzeriz::EHM_THROW);
  validation->Add(DedIzeriz::Diagnostics::CreateDotNetVersionValidator({3, 5, 0, 0}), DedIzeriz::EHM_THROW);
  return validation;
}

}  // namespace MsExchange
