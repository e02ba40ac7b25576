#pragma once

// Specifications for the tests of units, filters and selection: made from
// units XML text, or from tables of properties.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/fileobj/memory_file.h"
#include "support/peers.h"
#include "support/sample_set.h"
#include "support/specification_tables.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "installer/domain/specification/units_xml.h"

namespace DomainTest {

inline std::unique_ptr<Xml::MemoryFile> MemoryStream(const std::string& bytes) {
  return std::make_unique<Xml::MemoryFile>(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The records inside root/installer/db.
inline std::string UnitsDocument(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root><installer><db>" + records +
         "</db></installer></root>\n";
}

inline EnterpriseInstaller::SpecificationPtr ReadText(const std::string& document) {
  auto stream = MemoryStream(document);
  return EnterpriseInstaller::ReadSpecification(*stream);
}

// The bytes the writer gives.
inline std::string WriteText(const EnterpriseInstaller::Specification& specification, bool hide) {
  auto file = Common::MemoryFile::Create();
  EnterpriseInstaller::WriteUnitsToFile(specification, *file, hide);
  const auto* data = file->GetData();
  return data ? std::string(reinterpret_cast<const char*>(data), file->Size()) : std::string();
}

using TestSupport::MakeSpecification;
using TestSupport::MakeUnit;
using TestSupport::Properties;

// The ids of the units, in order.
inline std::vector<std::wstring> Ids(const std::vector<EnterpriseInstaller::SpecificationUnitPtr>& units) {
  std::vector<std::wstring> ids;
  for (const auto& unit : units) ids.push_back(unit->GetProperty("id"));
  return ids;
}

using TestSupport::SampleSetProblem;
using TestSupport::SamplesFile;

}  // namespace DomainTest
