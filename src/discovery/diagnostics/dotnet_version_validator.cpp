/*
 * Decides whether a .NET Framework at or above a required version is installed, going by the
 * subkeys of the NDP registry key. Subkey names are filtered by their first letter, then by their
 * "Install" value, and only then parsed into versions; the first one that is high enough ends the
 * search. The validator wraps this search in a lazy generator and turns an empty result into an
 * error.
 */
#include "discovery/diagnostics/dotnet_version_validator.h"

#include "core/i18n/catalog.h"
#include "discovery/common/error_makers.h"
#include "discovery/common/path_builder.h"
#include "discovery/common/registry_keys.h"
#include "discovery/common/text_helpers.h"
#include "discovery/diagnostics/registry_checks.h"

namespace DedIzeriz {
namespace {

const wchar_t kNdpKey[] = L"SOFTWARE\\Microsoft\\NET Framework Setup\\NDP";

Platform::HKEY LocalMachine() { return CreateLocalRegistryRootHolderFactory()->Create(0)->GetRoot(); }

// NDP can hold subkeys that are not versions; they must drop out here, before VersionOfName tries
// to parse them.
bool NamesAVersion(const std::wstring& name) { return StartsWithIgnoreCase(name, L"v"); }

// "Install" not 0 in the key itself, or else in its subkey "Full".
bool IsInstalled(const std::wstring& name) {
  const Platform::HKEY root = LocalMachine();
  const std::wstring key = CreateBackslashPathBuilder(kNdpKey)->AddChild(name)->GetPath();
  // For "v4" this tries NDP\v4 and then NDP\v4\Full. An "Install" that is missing or 0 in the
  // first does not rule out the second.
  for (const std::wstring& candidate : {key, key + L"\\Full"}) {
    // ReadOptionalDword gives empty only for a missing value, so a missing key is passed over
    // before it is read.
    if (!Registry::KeyExists(candidate, root)) continue;
    const Core::Optional<std::uint32_t> install = ReadOptionalDword(root, candidate, L"Install");
    if (install && install.Get(COMMON_ERROR_LOCATION) != 0) return true;
  }
  return false;
}

// Drops the leading letter, so "v3.5" is parsed as "3.5"; the name must have passed NamesAVersion.
Version VersionOfName(const std::wstring& name) { return GetVersionFromStringVersion(SubstringFrom(name, 1)); }

class DotNetVersionValidator : public Diagnostics::Validator {
 public:
  explicit DotNetVersionValidator(const Version& required)
      : required_(required),
        generator_(MakeLazyValue<Core::Optional<Version>>([required] { return FindInstalledDotNetVersion(required); })) {}
  Common::Error Validate() override { return Diagnostics::ValidateDotNetVersion(required_, *generator_); }

 private:
  Version required_;
  std::shared_ptr<Diagnostics::DotNetVersionGenerator> generator_;
};

}  // namespace

Core::Optional<Version> FindInstalledDotNetVersion(const Version& required) {
  const Platform::HKEY root = LocalMachine();
  if (!Registry::KeyExists(kNdpKey, root)) return {};
  // Filters run from the inside out, so the registry is asked about "Install" only for names that
  // start with "v".
  auto versions = MakeTransformingEnumerator<Version, std::wstring>(
      MakeFilteringEnumerator(MakeFilteringEnumerator(Registry::EnumerateSubkeys(kNdpKey, root), &NamesAVersion),
                              &IsInstalled),
      &VersionOfName);
  for (; versions->IsValid(); versions->MoveNext()) {
    const Version version = versions->GetValue();
    // With 3.5 required and v2.0.50727, v3.0 and v3.5 installed, the first two are lower and 3.5
    // is returned. It is the first match, not the highest.
    if (!IsVersionLess(version, required)) return version;
  }
  return {};
}

namespace Diagnostics {

Common::Error ValidateDotNetVersion(const Version& required, DotNetVersionGenerator& generator) {
  // Only the presence of a version matters here, as the search has already compared it.
  if (generator.GetValue()) return Common::Error();
  return MakeFormattedReturnCodeError(COMMON_ERROR_LOCATION, kDotNetTooOld,
                                      Common::GetLocalizedString(Common::Msg::DotNetVersionUnsupported),
                                      VersionToString(required));
}

std::unique_ptr<Validator> CreateDotNetVersionValidator(const Version& required) {
  return std::make_unique<DotNetVersionValidator>(required);
}

}  // namespace Diagnostics
}  // namespace DedIzeriz
