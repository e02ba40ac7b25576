#pragma once

// Selects selectable units by their selection state. Each criterion is off
// until set; a unit that is not selectable is always refused.

#include <memory>
#include <optional>
#include <string>

#include "installer/domain/filters/filters.h"
#include "installer/domain/selection/selection.h"

namespace EnterpriseInstaller {

class SelectionFilter : public UnitFilter {
 public:
  explicit SelectionFilter(SelectionPtr selection);

  void SetSelected(bool wanted) { selected_ = wanted; }
  void SetDisabled(bool wanted) { disabled_ = wanted; }
  void SetSupportive(bool wanted) { supportive_ = wanted; }
  void SetNoLongerUsed(bool wanted) { noLongerUsed_ = wanted; }

  bool Accept(const SpecificationUnitPtr& unit) const override;

 private:
  SelectionPtr selection_;
  std::optional<bool> selected_;
  std::optional<bool> disabled_;
  std::optional<bool> supportive_;
  std::optional<bool> noLongerUsed_;
};

// The selected units that carry the property.
std::shared_ptr<AndFilter<SpecificationUnitPtr>> CreateSelectedWithPropertyFilter(SelectionPtr selection,
                                                                                  const std::string& name);

}  // namespace EnterpriseInstaller
