#pragma once

// Writing a whole XML document, in text form (UTF-8, CR LF line ends) or in
// the binary form.

#include "core/fileobj/file_object.h"
#include "core/xml/xml_node.h"

#include <string>
#include <string_view>

namespace Xml {

// WriteDocument flags.
inline constexpr unsigned kWriteIndented = 1;       // each child on its own line, tabs by depth
inline constexpr unsigned kWriteByteOrderMark = 2;  // EF BB BF first
inline constexpr unsigned kWriteNoDeclaration = 4;  // no "<?xml ... ?>" line
inline constexpr unsigned kWriteBinary = 8;         // binary form; the other flags are ignored

// Writes the document and flushes the file; with a null root writes nothing
// and does not flush. Write errors stay pending in the file. Returns false
// when the file holds an error afterwards or the tree cannot be written in
// the binary form.
//
// Texts are escaped so that the reader's white-space rules give them back
// unchanged: a leading, trailing or second consecutive space is written as
// "&#32;", an element text with a line break as a CDATA section with CR LF
// line ends, and a space before a child element as a line break. Inside
// xml:space="preserve" texts are written as they are, without indentation.
// So a document written without indentation reads back to the same tree
// (comment nodes aside, which the reader skips). Characters XML cannot hold
// (controls but TAB, LF and CR; lone surrogates; U+FFFE, U+FFFF) become
// character references that only this library's reader accepts.
bool WriteDocument(const Node* root, o_file& file, unsigned flags);

// The UTF-8 form of one text: an element text (or, with `attribute`, a
// double-quoted attribute value) as described above; "<", "&", the ">" of
// "]]>" in element text and the double quote in values are escaped.
std::string EscapeText(std::wstring_view text, bool attribute);

}  // namespace Xml
