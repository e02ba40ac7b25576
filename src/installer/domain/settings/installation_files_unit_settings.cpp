/*
 * Reads where the installation files come from, where they are cached and how fetching them
 * behaves, from the properties of one unit. Get suits callers that require the unit, while Find
 * gives an empty optional when it is absent. The cache directory is the one setting written here.
 */
#include "installer/domain/settings/installation_files_unit_settings.h"

#include <limits>
#include <utility>

#include "installer/domain/keys/unit_names.h"

namespace EnterpriseInstaller {

InstallationFilesUnitSettings::InstallationFilesUnitSettings(SpecificationUnitPtr unit)
    : UnitSettings(std::move(unit)) {}

InstallationFilesUnitSettings InstallationFilesUnitSettings::Get(const Specification& specification) {
  return InstallationFilesUnitSettings(specification.Get(kInstallationFilesUnit));
}

std::optional<InstallationFilesUnitSettings> InstallationFilesUnitSettings::Find(const Specification& specification) {
  if (SpecificationUnitPtr unit = specification.Find(kInstallationFilesUnit)) return InstallationFilesUnitSettings(unit);
  return std::nullopt;
}

std::wstring InstallationFilesUnitSettings::Source() const { return Read(kSource); }

std::wstring InstallationFilesUnitSettings::CacheDirectory() const { return Read(kCacheDirectory); }

void InstallationFilesUnitSettings::SetCacheDirectory(const std::wstring& folder) const {
  Write(kCacheDirectory, folder);
}

bool InstallationFilesUnitSettings::SkipsFileTrustVerification() const { return ReadFlag(kSkipFileTrustVerification); }

bool InstallationFilesUnitSettings::SkipsHttpsCertVerification() const {
  return ReadFlagIfPresent(kSkipHttpsCertVerification);
}

// Takes the leading digits and ignores the rest: "12x" gives 12, while an empty text or "x" gives
// 0.
std::uint32_t InstallationFilesUnitSettings::AttemptsNumber() const {
  std::uint64_t value = 0;
  for (const wchar_t c : Read(kAttemptsNumber)) {
    if (c < L'0' || c > L'9') break;
    value = value * 10 + static_cast<std::uint64_t>(c - L'0');
    // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
    // "4294967296" is one too large and gives 4294967295.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace EnterpriseInstaller
