#pragma once

// The writer of the binary form, layout 1: "BXML", the layout byte 1, the
// version byte 1, then the root element: its name as a string reference (an
// id, and on first use the length and bytes of the name; element and
// attribute names share one table numbered 0, 1, 2... in order of first use),
// one byte of attribute count, each attribute as name reference and text, the
// segment count (children + 1) and the segments with the children between
// them. Numbers are base-128 varints, least significant group first; texts
// are a varint byte length and UTF-8 (up to the first NUL).

#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"

namespace Xml {

// True when every element was written and the file holds no error. Fails for
// an element with more than 255 attributes, a name longer than
// kMaxBinaryNameLength (the reader refuses it) or texts that are not one more
// than the children; what was written before stays in the file.
bool WriteBinaryDocument(const Node& root, o_file& file);

}  // namespace Xml
