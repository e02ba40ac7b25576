/*
 * Turns a units document into specification units and back. Reading parses and checks the whole
 * document first, then makes one unit per child of installer/db and fills it field by field;
 * UnitsDocument keeps the parsed tree so that several specifications can be made from it. Writing
 * builds a tree of the same shape in memory and hands it to the XML writer at the end.
 */
#include "installer/domain/specification/units_xml.h"

#include <algorithm>

#include "core/strings/text_conversion.h"
#include "core/strings/token_escaped_list.h"
#include "core/xml/xml_reader.h"
#include "core/xml/xml_writer.h"
#include "installer/domain/files/installation_document_limit.h"
#include "installer/domain/specification/memory_specification.h"
#include "installer/domain/specification/specification_unit_impl.h"
#include "core/installer/internal_error.h"

namespace EnterpriseInstaller {

namespace {

// Relative to the root element, whose own name is not checked here.
constexpr char kUnitsPath[] = "installer/db";
constexpr wchar_t kHiddenAttribute[] = L"hidden";

std::wstring JoinTexts(const Xml::Node& element) {
  std::wstring text;
  for (const auto& segment : element.texts) text += segment;
  return text;
}

}  // namespace

SpecificationPtr ReadSpecification(i_file& stream) { return UnitsDocument(stream).NewSpecification(); }

namespace {

std::unique_ptr<Xml::Node> ReadUnitsRoot(i_file& stream) {
  std::unique_ptr<Xml::Node> root;
  int line = 0;
  int column = 0;
  Common::Error reason;
  // A broken document is refused as a whole: units cut short by a syntax
  // error would silently lose their later fields.
  if (!Xml::ReadDocument(root, stream, line, column, &reason, kMaxInstallationDocumentBytes)) {
    if (reason.IsSet()) throw reason;
    throw MakeInternalError(COMMON_ERROR_LOCATION);
  }
  if (!root) throw MakeInternalError(COMMON_ERROR_LOCATION);
  // Checked here so that AddUnits can follow the path without a null test.
  if (!GetXpath(root.get(), kUnitsPath)) throw MakeInternalError(COMMON_ERROR_LOCATION);
  return root;
}

void AddUnits(const Xml::Node& root, Specification& specification) {
  // Every child counts as a record, whatever its element name.
  for (const auto& record : GetXpath(&root, kUnitsPath)->children) {
    auto unit = std::make_shared<SpecificationUnitImpl>();
    ReadUnit(*record, *unit);
    // Add reads the id from the unit, so the unit is filled first.
    specification.Add(unit);
  }
}

}  // namespace

UnitsDocument::UnitsDocument(i_file& stream) : root_(ReadUnitsRoot(stream)) {}

SpecificationPtr UnitsDocument::NewSpecification() const {
  auto specification = std::make_shared<MemorySpecification>();
  // The units are new objects on each call, so a change in one specification does not reach
  // another.
  AddUnits(*root_, *specification);
  return specification;
}

void ReadUnitsFromFile(i_file& stream, Specification& specification) {
  // Units added before a failing record stay in the caller's specification.
  AddUnits(*ReadUnitsRoot(stream), specification);
}

void ReadUnit(const Xml::Node& record, SpecificationUnit& unit) {
  for (const auto& field : record.children) {
    if (field->name != "field") continue;
    const std::string name = field->GetAttribute("name", std::string());
    if (name.empty()) throw MakeInternalError(COMMON_ERROR_LOCATION);
    auto value = field->attributes.find("value");
    // The value attribute wins even when it is empty; the element's text is used only without it.
    // When a name occurs twice, the later value stays.
    unit.SetProperty(name, value != field->attributes.end() ? value->second : JoinTexts(*field));
    auto attributes = field->attributes.find("attributes");
    if (attributes != field->attributes.end()) {
      unit.SetPropertyAttributes(name, Core::SplitEscapedList(attributes->second));
    }
  }
}

void WriteUnitsToFile(const Specification& specification, o_file& stream, bool hide) {
  auto db = std::make_unique<Xml::Node>("db");
  for (const auto& unit : specification.GetUnits(nullptr)) {
    WriteUnit(*unit, db->AppendChild(std::make_unique<Xml::Node>("record")), hide);
  }
  auto installer = std::make_unique<Xml::Node>("installer");
  installer->AppendChild(std::move(db));
  Xml::Node root("root");
  root.AppendChild(std::move(installer));
  if (!Xml::WriteDocument(&root, stream, Xml::kWriteIndented | Xml::kWriteByteOrderMark)) {
    // The stream's own error is raised when there is one; the internal error covers the other
    // failures.
    if (stream.HasError()) throw stream.GetLastError();
    throw MakeInternalError(COMMON_ERROR_LOCATION);
  }
}

void WriteUnit(const SpecificationUnit& unit, Xml::Node& record, bool hide) {
  for (const auto& name : unit.GetPropertyNames()) {
    auto field = std::make_unique<Xml::Node>("field");
    field->attributes["name"] = Common::Utf8ToWString(name);
    const std::vector<std::wstring> attributes = unit.GetPropertyAttributes(name);
    if (!attributes.empty()) field->attributes["attributes"] = Core::JoinEscapedList(attributes);
    const bool hidden = std::find(attributes.begin(), attributes.end(), kHiddenAttribute) != attributes.end();
    // With hide set, a hidden field keeps its name and attributes but gets an empty value, so
    // reading it back gives a property that exists and is empty.
    field->attributes["value"] = hidden && hide ? std::wstring() : unit.GetProperty(name);
    record.AppendChild(std::move(field));
  }
}

// A step without a matching child makes element null, which ends the search and is the result;
// only a null start raises.
const Xml::Node* GetXpath(const Xml::Node* element, const std::string& path) {
  if (!element) throw MakeInternalError(COMMON_ERROR_LOCATION);
  std::size_t begin = 0;
  while (element) {
    // For "installer/db" the first pass has begin 0 and end 9 and takes "installer"; the second
    // begins at 10, finds no slash, and min turns npos into 12, so "db" is the last step.
    const std::size_t end = std::min(path.find('/', begin), path.size());
    element = element->FindChild(std::string_view(path).substr(begin, end - begin));
    if (end == path.size()) break;
    begin = end + 1;
  }
  return element;
}

}  // namespace EnterpriseInstaller
