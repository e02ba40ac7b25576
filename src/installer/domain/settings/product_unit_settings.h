#pragma once

// The unit "product": product-wide settings that every package of the
// product receives.

#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class ProductUnitSettings : public UnitSettings {
 public:
  // A language code such as "en"; empty until resolved.
  static constexpr char kLanguage[] = "settings.language";
  static constexpr char kWhiteLabeling[] = "settings.whiteLabeling";
  // The installation folder.
  static constexpr char kTargetDir[] = "settings.targetDir";
  // The agent's uninstall-protection password; a secret.
  static constexpr char kAntiTamperPassword[] = "settings.antiTamperPassword";
  // "1" asks a removal to delete the agent's settings as well.
  static constexpr char kDeleteAllSettings[] = "settings.deleteAllSettings";

  // A null unit raises 0x624E20.
  explicit ProductUnitSettings(SpecificationUnitPtr unit);
  // 0x624E82 when the specification has no such unit.
  static ProductUnitSettings Get(const Specification& specification);
  static std::optional<ProductUnitSettings> Find(const Specification& specification);

  std::wstring Language() const;
  void SetLanguage(const std::wstring& language) const;
  bool IsWhiteLabeled() const;
  void SetWhiteLabeled(bool on) const;
  std::wstring TargetDir() const;
  void SetTargetDir(const std::wstring& folder) const;
  std::wstring AntiTamperPassword() const;
  void SetAntiTamperPassword(const std::wstring& password) const;
  // False when the key is missing.
  bool DeletesAllSettings() const;
};

}  // namespace EnterpriseInstaller
