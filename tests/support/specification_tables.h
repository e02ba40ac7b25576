#pragma once

// Specifications in memory made from tables of unit properties, for the
// tests of the installer's libraries.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"

namespace TestSupport {

// A unit's properties, by name, in the order they are set.
using Properties = std::vector<std::pair<std::string, std::wstring>>;

inline EnterpriseInstaller::SpecificationUnitPtr MakeUnit(const Properties& properties) {
  auto unit = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
  for (const auto& [name, value] : properties) unit->SetProperty(name, value);
  return unit;
}

inline std::shared_ptr<EnterpriseInstaller::MemorySpecification> MakeSpecification(
    std::initializer_list<Properties> units) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  for (const auto& properties : units) specification->Add(MakeUnit(properties));
  return specification;
}

}  // namespace TestSupport
