#pragma once

#include <vector>

#include "installer/domain/selection/selection.h"

namespace EnterpriseInstaller {

// Every step writes its mark before it recurses and every call tests the mark
// first, so cyclic "depends" and "extends" lists end.
class SelectionImpl : public Selection {
 public:
  explicit SelectionImpl(SpecificationPtr specification);

  void Select(SpecificationUnitPtr unit) override;
  void Deselect(SpecificationUnitPtr unit) override;
  void Disable(SpecificationUnitPtr unit, const std::wstring& reason) override;

  bool IsSelectable(SpecificationUnitPtr unit) const override;
  bool IsSelected(SpecificationUnitPtr unit) const override;
  bool IsDisabled(SpecificationUnitPtr unit, std::wstring* reason) const override;
  bool IsSupportive(SpecificationUnitPtr unit) const override;
  bool IsNoLongerUsed(SpecificationUnitPtr unit) const override;

 private:
  void CheckSelectable(const SpecificationUnitPtr& unit) const;
  void MarkDisabled(const SpecificationUnitPtr& unit, const std::wstring& reason);
  // The existing units named in the unit's list property (none without it).
  std::vector<SpecificationUnitPtr> Named(const SpecificationUnitPtr& unit, const char* property) const;
  // The units whose list property names the unit, narrowed by `state` when
  // it is not null.
  std::vector<SpecificationUnitPtr> Naming(const SpecificationUnitPtr& unit, const char* property,
                                           const wchar_t* state) const;
  bool IsRequiredBySelection(const SpecificationUnitPtr& unit) const;
  bool ExtendsSelectedUnit(const SpecificationUnitPtr& unit) const;
  bool ExtendsEnabledUnit(const SpecificationUnitPtr& unit) const;

  SpecificationPtr specification_;
};

}  // namespace EnterpriseInstaller
