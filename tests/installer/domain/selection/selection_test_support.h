#pragma once

// Small selection fixtures: units written as "id: name=value, name=value"
// lines, and the selection state of all units as one line of text.

#include <sstream>
#include <string>
#include <vector>

#include "core/strings/text_conversion.h"
#include "installer/domain/units_test_support.h"

namespace SelectionTest {

// Each line "id: a=1, b=x;y" makes a unit; a line "id" a unit with only an id.
inline EnterpriseInstaller::SpecificationPtr Units(const std::vector<std::string>& lines) {
  auto specification = std::make_shared<EnterpriseInstaller::MemorySpecification>();
  for (const auto& line : lines) {
    const auto colon = line.find(':');
    auto unit = DomainTest::MakeUnit({{"id", Common::Utf8ToWString(line.substr(0, colon))}});
    if (colon != std::string::npos) {
      std::stringstream rest(line.substr(colon + 1));
      std::string pair;
      while (std::getline(rest, pair, ',')) {
        const auto begin = pair.find_first_not_of(' ');
        const auto equals = pair.find('=');
        unit->SetProperty(pair.substr(begin, equals - begin), Common::Utf8ToWString(pair.substr(equals + 1)));
      }
    }
    specification->Add(unit);
  }
  return specification;
}

// "id=state" for each unit with a state, "!" added when disabled, blank-separated.
inline std::string States(const EnterpriseInstaller::Specification& specification) {
  std::string text;
  for (const auto& unit : specification.GetUnits(nullptr)) {
    if (!unit->HasProperty("selection.state")) continue;
    if (!text.empty()) text += ' ';
    text += Common::WideToNarrow(unit->GetProperty("id")) + "=" +
            Common::WideToNarrow(unit->GetProperty("selection.state"));
    if (unit->HasProperty("selection.disabled") && unit->GetProperty("selection.disabled") == L"1") text += '!';
  }
  return text;
}

}  // namespace SelectionTest
