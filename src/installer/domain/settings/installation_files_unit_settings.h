#pragma once

// The unit "installationFiles": where the installation files come from and
// how they are fetched into the cache directory.

#include <cstdint>
#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class InstallationFilesUnitSettings : public UnitSettings {
 public:
  // A path or URL of the installation files.
  static constexpr char kSource[] = "settings.source";
  static constexpr char kConfigurationFile[] = "settings.configurationFile";
  // The base folder at first, then the run's own folder below it.
  static constexpr char kCacheDirectory[] = "settings.cacheDirectory";
  static constexpr char kSkipHttpsCertVerification[] = "settings.skipHttpsCertVerification";
  static constexpr char kSkipFileTrustVerification[] = "settings.skipFileTrustVerification";
  // Transfers per file before giving up.
  static constexpr char kAttemptsNumber[] = "settings.attemptsNumber";

  // A null unit raises 0x624E20.
  explicit InstallationFilesUnitSettings(SpecificationUnitPtr unit);
  // 0x624E82 when the specification has no such unit.
  static InstallationFilesUnitSettings Get(const Specification& specification);
  static std::optional<InstallationFilesUnitSettings> Find(const Specification& specification);

  std::wstring Source() const;
  std::wstring CacheDirectory() const;
  void SetCacheDirectory(const std::wstring& folder) const;
  bool SkipsFileTrustVerification() const;
  // "1" once the option "skip-https-cert-verification" was applied; false
  // when the unit lacks the key.
  bool SkipsHttpsCertVerification() const;
  // The leading decimal digits, saturated at the largest 32-bit number; a
  // text that does not begin with a digit reads as 0.
  std::uint32_t AttemptsNumber() const;
};

}  // namespace EnterpriseInstaller
