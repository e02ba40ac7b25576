#pragma once

// Selects units by their properties. Every condition must hold; the lists are
// tested in the order present, absent, equal, not equal, list contains, and
// values are compared as whole texts, code unit by code unit. Without
// conditions every unit is accepted.

#include <string>
#include <utility>
#include <vector>

#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

class PropertyFilter : public UnitFilter {
 public:
  void AddPresent(const std::string& name);
  void AddAbsent(const std::string& name);
  void AddEqual(const std::string& name, const std::wstring& value);
  // A unit without the property passes.
  void AddNotEqual(const std::string& name, const std::wstring& value);
  // The property, read as an escaped ";" list, has the value as one item.
  void AddListContains(const std::string& name, const std::wstring& value);

  bool Accept(const SpecificationUnitPtr& unit) const override;

 private:
  using Condition = std::pair<std::string, std::wstring>;

  std::vector<std::string> present_;
  std::vector<std::string> absent_;
  std::vector<Condition> equal_;
  std::vector<Condition> notEqual_;
  std::vector<Condition> listContains_;
};

}  // namespace EnterpriseInstaller
