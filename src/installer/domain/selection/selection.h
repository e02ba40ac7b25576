#pragma once

// Which components the installation contains. The selection keeps nothing
// itself: its state is the "selection." properties of the units, so any
// number of selection objects over one specification agree. Every operation
// on a unit without "selection.state" (also one reached through a
// "selection.depends" or "selection.extends" list) raises 0x624E20.

#include <memory>
#include <string>

#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

class Selection {
 public:
  Selection() = default;
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  virtual ~Selection() = default;

  // Selects the unit, what it depends on, and its supportive extensions that
  // are not selected. Nothing happens to a selected or disabled unit.
  virtual void Select(SpecificationUnitPtr unit) = 0;
  // Deselects the unit, what depends on it, and the supportive units and
  // extensions that nothing selected needs or anchors any more.
  virtual void Deselect(SpecificationUnitPtr unit) = 0;
  // Deselects the unit and marks it, and everything that cannot exist without
  // it, disabled; the units reached get a reason that names this unit.
  virtual void Disable(SpecificationUnitPtr unit, const std::wstring& reason) = 0;

  virtual bool IsSelectable(SpecificationUnitPtr unit) const = 0;
  virtual bool IsSelected(SpecificationUnitPtr unit) const = 0;
  // `reason` (may be null) receives why the unit is disabled.
  virtual bool IsDisabled(SpecificationUnitPtr unit, std::wstring* reason) const = 0;
  virtual bool IsSupportive(SpecificationUnitPtr unit) const = 0;
  virtual bool IsNoLongerUsed(SpecificationUnitPtr unit) const = 0;
};

using SelectionPtr = std::shared_ptr<Selection>;

SelectionPtr CreateSelection(SpecificationPtr specification);

}  // namespace EnterpriseInstaller
