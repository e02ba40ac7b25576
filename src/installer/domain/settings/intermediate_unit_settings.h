#pragma once

// The unit "intermediateSettings", where earlier steps of a run leave what
// they found or were told for the steps and checks after them.

#include <optional>

#include "installer/domain/settings/unit_settings.h"

namespace EnterpriseInstaller {

class IntermediateUnitSettings : public UnitSettings {
 public:
  // "1" when the download server was reached.
  static constexpr char kInternetConnection[] = "internetConnection";
  // Empty, or the failure of the WMI service check.
  static constexpr char kWmiServiceState[] = "wmiServiceState";
  // "1" when the run continues a saved installation.
  static constexpr char kContinue[] = "continue";
  // Component ids or group names separated by ",".
  static constexpr char kComponentsAdd[] = "components.add";
  static constexpr char kComponentsRemove[] = "components.remove";

  // A null unit raises 0x624E20.
  explicit IntermediateUnitSettings(SpecificationUnitPtr unit);
  static std::optional<IntermediateUnitSettings> Find(const Specification& specification);

  bool HasInternetConnection() const;
  void SetInternetConnection(bool reached) const;
  std::wstring WmiServiceState() const;
  void SetWmiServiceState(const std::wstring& failure) const;
  // False when the key is missing.
  bool Continues() const;
  // Empty when the key is missing.
  std::wstring ComponentsToAdd() const;
  std::wstring ComponentsToRemove() const;
};

}  // namespace EnterpriseInstaller
