#pragma once

// The installer units XML: root element (any name) / "installer" / "db", one
// child of "db" per unit, one "field" element per property with the
// attributes "name", "value" (else the element's text) and "attributes" (an
// escaped ";" list). The same format carries the installation files'
// "resource.xml" and the saved configuration of a resumed run.

#include <memory>
#include <string>

#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"
#include "installer/domain/specification/specification.h"

namespace EnterpriseInstaller {

// A new specification with the units of the document. A document that is not
// well-formed, lacks installer/db, has a field without a name, a unit without
// "id" or two units with one id fails the whole read.
SpecificationPtr ReadSpecification(i_file& stream);

// A units document read and checked for well-formedness once; each
// specification made from it is new and owns its units, so one read of the
// file serves several specifications. Reading fails as ReadSpecification does.
class UnitsDocument {
 public:
  explicit UnitsDocument(i_file& stream);
  // Fails as ReadSpecification does for a unit without "id" or two units
  // with one id.
  SpecificationPtr NewSpecification() const;

 private:
  std::shared_ptr<const Xml::Node> root_;
};

// Adds the units of the document to the specification in document order; on
// an error the units added before it stay.
void ReadUnitsFromFile(i_file& stream, Specification& specification);
// Fills the unit from the "field" children of one record; a later field of
// the same name replaces the value (and the attributes, when it has them).
void ReadUnit(const Xml::Node& record, SpecificationUnit& unit);

// Writes every unit with a byte-order mark, the declaration and tab
// indentation (CR LF line ends), the fields in name order; with `hide` the
// values of properties marked "hidden" are written empty. A write error of the
// stream is raised.
void WriteUnitsToFile(const Specification& specification, o_file& stream, bool hide);
void WriteUnit(const SpecificationUnit& unit, Xml::Node& record, bool hide);

// The element reached from `element` through the "/"-separated child names
// (the first child of each name), or null; a null element raises 0x624E20.
const Xml::Node* GetXpath(const Xml::Node* element, const std::string& path);

}  // namespace EnterpriseInstaller
