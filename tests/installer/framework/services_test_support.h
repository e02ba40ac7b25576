#pragma once

// Specifications made from tables of unit properties, for the tests of the
// settings services.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/error/error.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"

namespace ServicesTest {

using Properties = std::vector<std::pair<std::string, std::wstring>>;

inline EnterpriseInstaller::SpecificationUnitPtr MakeUnit(const Properties& properties) {
  auto unit = std::make_shared<EnterpriseInstaller::SpecificationUnitImpl>();
  for (const auto& [name, value] : properties) unit->SetProperty(name, value);
  return unit;
}

inline EnterpriseInstaller::SpecificationPtr MakeSpecification(std::initializer_list<Properties> units) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  for (const auto& properties : units) specification->Add(MakeUnit(properties));
  return specification;
}

// The code of the error the call raises; 0 when it returns.
template <class Call>
std::uint32_t CodeOf(Call&& call) {
  try {
    call();
  } catch (const Common::Error& error) {
    return error.GetCode();
  }
  return 0;
}

}  // namespace ServicesTest
