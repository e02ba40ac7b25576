#pragma once

// The common ground of the typed views over one settings unit. Each view
// owns the key texts of its unit, so no other code spells them; it reads and
// writes the live unit, so a value set through one view is seen by every
// holder of the unit. Reads keep the unit's own contract: a key the unit
// lacks raises 0x624E81. Flags are the texts "1" and "0", and only "1" reads
// as true. Views are cheap to copy: they share the unit.

#include <string>

#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

class UnitSettings {
 public:
  // True when the unit holds the key (one of the view's own constants).
  bool Has(const char* key) const;
  const SpecificationUnitPtr& Unit() const { return unit_; }

 protected:
  // A null unit raises 0x624E20.
  explicit UnitSettings(SpecificationUnitPtr unit);

  std::wstring Read(const char* key) const;
  void Write(const char* key, const std::wstring& value) const;
  // Exactly "1"; a missing key raises 0x624E81.
  bool ReadFlag(const char* key) const;
  // False when the key is missing, else as ReadFlag.
  bool ReadFlagIfPresent(const char* key) const;
  void WriteFlag(const char* key, bool on) const;

 private:
  SpecificationUnitPtr unit_;
};

}  // namespace EnterpriseInstaller
